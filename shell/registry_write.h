// Writing the registry the way every part of the shell integration does:
// default values through RegSetValueW (creating missing keys), named values
// through RegSetValueExW with the terminating null counted, the default view
// of the process (no 64-bit view flags). Results are not reported; a key that
// cannot be opened or created simply has its values skipped.
#pragma once
#include <windows.h>

#include "common/owners.h"

// Sets the default value of subKey under root to text (REG_SZ); creates the
// key and every missing parent.
void WriteRegistryDefault(HKEY root, const wchar_t* subKey, const wchar_t* text);

// Opens subKey under root with the access asked for; an empty owner when the
// key cannot be opened.
void OpenRegistryKey(HKEY root, const wchar_t* subKey, REGSAM access, RegistryKey* key);

// Creates (or opens) subKey under root with RegCreateKeyW; an empty owner
// when that fails.
void CreateRegistryKey(HKEY root, const wchar_t* subKey, RegistryKey* key);

// Writes the named REG_SZ value, (characters + 1) * 2 bytes. Does nothing on
// an empty owner or a null key.
void WriteRegistryString(const RegistryKey& key, const wchar_t* name, const wchar_t* text);
void WriteRegistryString(HKEY key, const wchar_t* name, const wchar_t* text);

// Writes the named REG_DWORD value. Does nothing on an empty owner.
void WriteRegistryDword(const RegistryKey& key, const wchar_t* name, DWORD value);

// A key that a pass writes below many times, had once on first use and
// closed with the owner, so that each write walks only the rest of its path.
// Created (RegCreateKeyW) or only opened, as each write below it would have
// done; a pass that never uses it leaves no trace. Null when the key cannot
// be had, and the writes below it are then skipped, as each would have failed.
class PassKey {
public:
    // created on first use
    PassKey(HKEY root, const wchar_t* subKey) : root_(root), subKey_(subKey), openAccess_(0) {}
    // opened with access on first use, never created
    PassKey(HKEY root, const wchar_t* subKey, REGSAM access)
        : root_(root), subKey_(subKey), openAccess_(access) {}
    PassKey(const PassKey&) = delete;
    PassKey& operator=(const PassKey&) = delete;

    HKEY get();

private:
    HKEY root_;
    const wchar_t* subKey_;
    REGSAM openAccess_;
    bool tried_ = false;
    RegistryKey key_;
};
