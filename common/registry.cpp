/*
 * Wraps the registry calls: keys are held through RegistryKey, output buffers are cleared, and
 * error codes become 0/1 or true/false. Reads check the value type and leave the buffer empty on
 * any failure, and writes report nothing. DeleteRegistryTree recurses through the subkeys before
 * deleting a key. PassKey opens or creates its key once, on the first get, and holds it until the
 * PassKey goes.
 */
#include "common/registry.h"

#include <string.h>
#include <wchar.h>

int ReadRegistryKeyString(HKEY key, const wchar_t* valueName, wchar_t* out, size_t outChars,
                          DWORD* type) {
    if (!out || outChars == 0) return 0;
    // Clearing the whole buffer makes every character after the value zero, whatever the value's
    // length.
    memset(out, 0, outChars * sizeof(wchar_t));
    DWORD found = 0;
    // Leave room for a terminator that the stored value may lack.
    DWORD bytes = static_cast<DWORD>((outChars - 1) * sizeof(wchar_t));
    LONG rc = RegQueryValueExW(key, valueName, nullptr, &found, reinterpret_cast<BYTE*>(out), &bytes);
    // A value too big for the room is refused, as is any non-text type. With outChars 4 the room
    // is 6 bytes: "ab" with its terminator fits, while "abc" (8 bytes) does not.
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
    // A key that cannot be opened leaves key empty, and the cleared buffer is the result.
    OpenRegistryKey(root, subKey, KEY_QUERY_VALUE, &key);
    if (!key) return 0;
    return ReadRegistryKeyString(key.get(), valueName, out, outChars);
}

bool ReadRegistrySubKeyName(HKEY key, DWORD index, wchar_t* name, DWORD nameChars) {
    DWORD chars = nameChars;
    // chars goes in as the room and comes out as the length; the call fails when the name does not
    // fit or when index is past the last subkey.
    return RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void WriteRegistryDefault(HKEY root, const wchar_t* subKey, const wchar_t* text) {
    // The length argument is the text's length in characters; the system
    // stores the whole text with its terminator either way.
    RegSetValueW(root, subKey, REG_SZ, text, static_cast<DWORD>(wcslen(text)));
}

void OpenRegistryKey(HKEY root, const wchar_t* subKey, REGSAM access, RegistryKey* key) {
    // The second receive() leaves the owner empty after a failed open.
    if (RegOpenKeyExW(root, subKey, 0, access, key->receive()) != ERROR_SUCCESS) key->receive();
}

void CreateRegistryKey(HKEY root, const wchar_t* subKey, RegistryKey* key) {
    if (RegCreateKeyW(root, subKey, key->receive()) != ERROR_SUCCESS) key->receive();
}

void WriteRegistryString(const RegistryKey& key, const wchar_t* name, const wchar_t* text) {
    WriteRegistryString(key.get(), name, text);
}

void WriteRegistryString(HKEY key, const wchar_t* name, const wchar_t* text) {
    if (!key) return;
    DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

void WriteRegistryDword(const RegistryKey& key, const wchar_t* name, DWORD value) {
    if (!key) return;
    RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof(value));
}

HKEY PassKey::get() {
    // tried_ is set before the attempt, so a failed open or create is never retried, and later
    // calls return null.
    if (!tried_) {
        tried_ = true;
        if (openAccess_) OpenRegistryKey(root_, subKey_, openAccess_, &key_);
        else CreateRegistryKey(root_, subKey_, &key_);
    }
    return key_.get();
}

bool RegistryKeyExists(HKEY root, const wchar_t* subKey) {
    RegistryKey key;
    OpenRegistryKey(root, subKey, KEY_READ, &key);
    return static_cast<bool>(key);
}

bool DeleteRegistryValue(HKEY key, const wchar_t* name) {
    return key && RegDeleteValueW(key, name) == ERROR_SUCCESS;
}

bool DeleteRegistryTree(HKEY root, const wchar_t* subKey) {
    RegistryKey key;
    LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_READ | DELETE, key.receive());
    // A key that is missing counts as already deleted.
    if (rc == ERROR_FILE_NOT_FOUND) return true;
    if (rc != ERROR_SUCCESS) return false;
    // Children first; always take the first remaining one, so deletion does
    // not disturb the enumeration.
    wchar_t child[kRegistryKeyNameChars];
    DWORD skipped = 0;
    // Reading starts at index skipped. A child that cannot be deleted keeps its place, so skipped
    // moves past it: if child 0 fails, the next read takes index 1. The loop ends when no child is
    // left at that index.
    while (ReadRegistrySubKeyName(key.get(), skipped, child, kRegistryKeyNameChars))
        if (!DeleteRegistryTree(key.get(), child)) ++skipped;
    key.receive();  // closes the key before deleting it
    // RegDeleteKeyW fails while any child remains, so a single undeletable descendant makes the
    // whole call false.
    return RegDeleteKeyW(root, subKey) == ERROR_SUCCESS;
}

void DeleteRegistryKeyIfEmpty(HKEY root, const wchar_t* subKey) {
    RegistryKey key;
    OpenRegistryKey(root, subKey, KEY_READ, &key);
    if (!key) return;
    DWORD subKeys = 0, values = 0, longestValue = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                         nullptr, &longestValue, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    // Any subkey, or more than one value, keeps the key.
    if (subKeys != 0 || values > 1) return;
    if (values == 1) {
        // Only an empty default value may remain.
        wchar_t text[4];
        DWORD type = 0;
        // The default value must read as an empty REG_SZ; a longer text does not fit the four
        // characters, and it keeps the key, as does REG_EXPAND_SZ.
        if (!ReadRegistryKeyString(key.get(), nullptr, text, ARRAYSIZE(text), &type) || type != REG_SZ ||
            text[0] != L'\0')
            return;
    }
    // The open key is closed before the key is deleted.
    key.receive();
    RegDeleteKeyW(root, subKey);
}
