/*
 * Copies a string-table text into the caller's buffer, which stays empty when the text cannot be
 * loaded.
 */
#include "common/load_string.h"

void LoadResourceString(HINSTANCE module, int id, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return;
    out[0] = L'\0';
    if (LoadStringW(module, static_cast<UINT>(id), out, static_cast<int>(outChars)) <= 0)
        out[0] = L'\0';
}
