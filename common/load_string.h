// Texts of the string table, loaded at the moment of use.
#pragma once
#include <stddef.h>

// Loads string id into out (outChars); a missing id gives an empty text.
void LoadResourceString(int id, wchar_t* out, size_t outChars);
