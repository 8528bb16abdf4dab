// Writing the registry the way every part of the shell integration does:
// default values through RegSetValueW (creating missing keys), named values
// through RegSetValueExW with the terminating null counted, the default view
// of the process (no 64-bit view flags). Results are not reported; a key that
// cannot be opened or created simply has its values skipped.
#pragma once
#include <windows.h>

#include "shell/owners.h"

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
// an empty owner.
void WriteRegistryString(const RegistryKey& key, const wchar_t* name, const wchar_t* text);

// Writes the named REG_DWORD value. Does nothing on an empty owner.
void WriteRegistryDword(const RegistryKey& key, const wchar_t* name, DWORD value);
