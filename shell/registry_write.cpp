/*
 * Thin wrappers over the registry calls that report nothing: a key that cannot be opened or
 * created leaves its owner empty, and each write on an empty owner or null key is skipped. PassKey
 * opens or creates its key only on its first get and keeps the result, a failure included, for
 * every later write of the pass.
 */
#include "shell/registry_write.h"

#include <wchar.h>

void WriteRegistryDefault(HKEY root, const wchar_t* subKey, const wchar_t* text) {
    // The length argument is the text's length in characters; the system
    // stores the whole text with its terminator either way.
    RegSetValueW(root, subKey, REG_SZ, text, static_cast<DWORD>(wcslen(text)));
}

void OpenRegistryKey(HKEY root, const wchar_t* subKey, REGSAM access, RegistryKey* key) {
    // The second receive closes whatever the failed call may have left in the owner and nulls it,
    // so a failure always ends in an empty owner.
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
    // The terminator is counted: "abc" gives (3 + 1) * 2 = 8 bytes.
    DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

void WriteRegistryDword(const RegistryKey& key, const wchar_t* name, DWORD value) {
    if (!key) return;
    RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof(value));
}

HKEY PassKey::get() {
    // Set before the attempt, so a key that could not be had is not tried again and get keeps
    // returning null.
    if (!tried_) {
        tried_ = true;
        // An access of zero, the two-argument constructor, selects creating.
        if (openAccess_) OpenRegistryKey(root_, subKey_, openAccess_, &key_);
        else CreateRegistryKey(root_, subKey_, &key_);
    }
    return key_.get();
}
