// Texts of the string table, loaded at the moment of use.
#pragma once
#include <stddef.h>
#include <windows.h>

// Loads string id of module into out (outChars); a missing id gives an
// empty text.
void LoadResourceString(HINSTANCE module, int id, wchar_t* out, size_t outChars);
