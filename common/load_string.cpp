#include "common/load_string.h"

#include <windows.h>

#include "framework/win_app.h"

void LoadResourceString(int id, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return;
    out[0] = L'\0';
    if (LoadStringW(AfxGetResourceHandle(), static_cast<UINT>(id), out, static_cast<int>(outChars)) <= 0)
        out[0] = L'\0';
}
