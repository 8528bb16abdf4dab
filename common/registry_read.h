// Reading one text value of the registry, for the look-ups of the setup.
#pragma once
#include <stddef.h>
#include <windows.h>

// Opens subKey under root for reading (KEY_QUERY_VALUE) and reads the value
// (nullptr: the default value) into out, a cleared buffer of outChars wide
// characters. Returns 1 when a text that fits was read; 0 otherwise (then
// out is empty).
int ReadRegistryString(HKEY root, const wchar_t* subKey, const wchar_t* valueName, wchar_t* out,
                       size_t outChars);
