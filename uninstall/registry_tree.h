// Removing registry keys with everything below them, and keys left empty.
#pragma once
#include <windows.h>

// Deletes subKey under root with all its subkeys (deepest first). Returns
// true when the key is gone afterwards (also when it never existed).
bool DeleteRegistryTree(HKEY root, const wchar_t* subKey);

// Deletes subKey under root when it has no subkeys and no values other than
// an empty default value.
void DeleteRegistryKeyIfEmpty(HKEY root, const wchar_t* subKey);
