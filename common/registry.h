// The registry as the setup and the uninstaller use it: reading text
// values, writing keys and values, deleting keys with everything below
// them. Always the default view of the process (no 64-bit view flags).
//
// Writing: default values through RegSetValueW (creating missing keys),
// named values through RegSetValueExW with the terminating null counted.
// Results are not reported; a key that cannot be opened or created simply
// has its values skipped.
#pragma once
#include <stddef.h>
#include <windows.h>

#include "common/owners.h"

// Room for the longest key name Windows allows, and a terminator.
constexpr DWORD kRegistryKeyNameChars = 256;

// Reads the value valueName (nullptr or "": the default value) of the open
// key into out, a cleared buffer of outChars wide characters. Returns 1 when
// a text (REG_SZ or REG_EXPAND_SZ) that fits was read, and puts its type into
// *type when type is not null; 0 otherwise (then out is empty).
int ReadRegistryKeyString(HKEY key, const wchar_t* valueName, wchar_t* out, size_t outChars,
                          DWORD* type = nullptr);

// Opens subKey under root for reading (KEY_QUERY_VALUE) and reads the value
// as ReadRegistryKeyString does.
int ReadRegistryString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, wchar_t* out,
                       size_t outChars);

// Reads the name of the open key's subkey number index into name (nameChars
// wide characters). False when there is no such subkey or it does not fit.
bool ReadRegistrySubKeyName(HKEY key, DWORD index, wchar_t* name, DWORD nameChars);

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

// Whether subKey under root can be opened for reading.
bool RegistryKeyExists(HKEY root, const wchar_t* subKey);

// Deletes the named value of the open key (nullptr or "": the default
// value). True when it was deleted; false for a null key.
bool DeleteRegistryValue(HKEY key, const wchar_t* name);

// Deletes subKey under root with all its subkeys (deepest first). Returns
// true when the key is gone afterwards (also when it never existed).
bool DeleteRegistryTree(HKEY root, const wchar_t* subKey);

// Deletes subKey under root when it has no subkeys and no values other than
// an empty default value.
void DeleteRegistryKeyIfEmpty(HKEY root, const wchar_t* subKey);
