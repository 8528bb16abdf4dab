// Reading one text value of the registry: the one reader of the setup and
// the uninstaller.
#pragma once
#include <stddef.h>
#include <windows.h>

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
