#include "common/registry_read.h"

#include <string.h>

int ReadRegistryString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, wchar_t* out,
                       size_t outChars) {
    if (!out || outChars == 0) return 0;
    memset(out, 0, outChars * sizeof(wchar_t));
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
    DWORD type = 0;
    // Leave room for a terminator that the stored value may lack.
    DWORD bytes = static_cast<DWORD>((outChars - 1) * sizeof(wchar_t));
    LONG rc = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        memset(out, 0, outChars * sizeof(wchar_t));
        return 0;
    }
    out[outChars - 1] = L'\0';
    return 1;
}
