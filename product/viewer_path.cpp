/*
 * Joins a folder and the viewer's file name with one backslash between; an empty folder gives
 * "\glimmora32.exe".
 */
#include "product/viewer_path.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "product/product.h"

int BuildViewerPath(const wchar_t* folder, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return 0;
    out[0] = L'\0';
    size_t len = wcslen(folder);
    bool needsSeparator = len == 0 || folder[len - 1] != L'\\';
    if (FAILED(StringCchPrintfW(out, outChars, L"%s%s%s", folder, needsSeparator ? L"\\" : L"",
                                kViewerExeName))) {
        // StringCchPrintfW can leave a truncated text on failure, so it is cleared.
        out[0] = L'\0';
        return 0;
    }
    return 1;
}
