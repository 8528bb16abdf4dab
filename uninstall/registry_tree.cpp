#include "uninstall/registry_tree.h"

#include "common/owners.h"
#include "common/registry_read.h"

namespace {
constexpr DWORD kKeyNameChars = 256;  // the longest key name Windows allows, and a terminator
}

bool DeleteRegistryTree(HKEY root, const wchar_t* subKey) {
    RegistryKey key;
    LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_READ | DELETE, key.receive());
    if (rc == ERROR_FILE_NOT_FOUND) return true;
    if (rc != ERROR_SUCCESS) return false;
    // Children first; always take the first remaining one, so deletion does
    // not disturb the enumeration.
    wchar_t child[kKeyNameChars];
    DWORD skipped = 0;
    for (;;) {
        DWORD chars = kKeyNameChars;
        if (RegEnumKeyExW(key.get(), skipped, child, &chars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        if (!DeleteRegistryTree(key.get(), child)) ++skipped;
    }
    key.receive();  // closes the key before deleting it
    return RegDeleteKeyW(root, subKey) == ERROR_SUCCESS;
}

void DeleteRegistryKeyIfEmpty(HKEY root, const wchar_t* subKey) {
    RegistryKey key;
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) return;
    DWORD subKeys = 0, values = 0, longestValue = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                         nullptr, &longestValue, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    if (subKeys != 0 || values > 1) return;
    if (values == 1) {
        // Only an empty default value may remain.
        wchar_t text[4];
        DWORD type = 0;
        if (!ReadRegistryKeyString(key.get(), nullptr, text, ARRAYSIZE(text), &type) || type != REG_SZ ||
            text[0] != L'\0')
            return;
    }
    key.receive();
    RegDeleteKeyW(root, subKey);
}
