/*
 * Reads one string value from the registry into the caller's fixed wide buffer. ReadRegistryString
 * opens the subkey for querying and hands the open key to ReadRegistryKeyString, which accepts
 * only REG_SZ and REG_EXPAND_SZ and leaves the buffer empty on every failure.
 */
#include "common/registry_read.h"

#include <string.h>

#include "common/owners.h"

int ReadRegistryKeyString(HKEY key, const wchar_t* valueName, wchar_t* out, size_t outChars,
                          DWORD* type) {
    if (!out || outChars == 0) return 0;
    memset(out, 0, outChars * sizeof(wchar_t));
    DWORD found = 0;
    // Leave room for a terminator that the stored value may lack.
    DWORD bytes = static_cast<DWORD>((outChars - 1) * sizeof(wchar_t));
    // For outChars 4 the query gets 6 bytes, at most 3 characters, so a longer value fails with
    // ERROR_MORE_DATA and the buffer is cleared.
    LONG rc = RegQueryValueExW(key, valueName, nullptr, &found, reinterpret_cast<BYTE*>(out), &bytes);
    if (rc != ERROR_SUCCESS || (found != REG_SZ && found != REG_EXPAND_SZ)) {
        memset(out, 0, outChars * sizeof(wchar_t));
        return 0;
    }
    out[outChars - 1] = L'\0';
    if (type) *type = found;
    return 1;
}

int ReadRegistryString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, wchar_t* out,
                       size_t outChars) {
    if (!out || outChars == 0) return 0;
    memset(out, 0, outChars * sizeof(wchar_t));
    RegistryKey key;
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) return 0;
    return ReadRegistryKeyString(key.get(), valueName, out, outChars);
}
