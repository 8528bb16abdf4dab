#include "common/system_library.h"

#include <windows.h>
#include <strsafe.h>

#include "common/path_text.h"

bool BuildSystemLibraryPath(const wchar_t* fileName, wchar_t* out, size_t outChars) {
    wchar_t system[kPathChars] = {};
    UINT len = GetSystemDirectoryW(system, kPathChars);
    if (len == 0 || len >= kPathChars) return false;
    const wchar_t* separator = system[len - 1] == L'\\' ? L"" : L"\\";
    return SUCCEEDED(StringCchPrintfW(out, outChars, L"%s%s%s", system, separator, fileName));
}
