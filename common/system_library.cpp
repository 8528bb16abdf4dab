/*
 * Builds full paths into the system directory and limits later library loads to that directory, so
 * that system libraries are taken only from there.
 */
#include "common/system_library.h"

#include <windows.h>
#include <strsafe.h>

#include "common/path_text.h"

bool BuildSystemLibraryPath(const wchar_t* fileName, wchar_t* out, size_t outChars) {
    wchar_t system[kPathChars] = {};
    UINT len = GetSystemDirectoryW(system, kPathChars);
    // A length at or above the buffer size is the size GetSystemDirectoryW would need, so the path
    // did not fit.
    if (len == 0 || len >= kPathChars) return false;
    const wchar_t* separator = system[len - 1] == L'\\' ? L"" : L"\\";
    return SUCCEEDED(StringCchPrintfW(out, outChars, L"%s%s%s", system, separator, fileName));
}

void HardenDllSearchPath() {
    wchar_t path[kPathChars] = {};
    if (!BuildSystemLibraryPath(L"kernel32.dll", path, kPathChars)) return;
    HMODULE kernel = GetModuleHandleW(path);
    if (!kernel) return;
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
    // Looked up at run time, so a system without the function simply keeps its default search
    // order.
    auto setDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDirectories) setDirectories(0x800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
}
