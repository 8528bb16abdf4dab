#include "app/the_app.h"

#include <wchar.h>
#include <strsafe.h>

#include "install/path_helpers.h"

bool BuildSystemLibraryPath(const wchar_t* fileName, wchar_t* out, size_t outChars) {
    wchar_t system[kPathChars] = {};
    UINT len = GetSystemDirectoryW(system, kPathChars);
    if (len == 0 || len >= kPathChars) return false;
    AppendBackslash(system);
    return SUCCEEDED(StringCchPrintfW(out, outChars, L"%s%s", system, fileName));
}

void HardenDllSearchPath() {
    wchar_t path[kPathChars] = {};
    if (!BuildSystemLibraryPath(L"kernel32.dll", path, kPathChars)) return;
    HMODULE kernel = GetModuleHandleW(path);
    if (!kernel) return;
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
    auto setDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDirectories) setDirectories(0x800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
}

void ApplyThemeProperties() {
    typedef void(WINAPI * SetThemeAppPropertiesFn)(DWORD);
    static HMODULE uxTheme = nullptr;
    static SetThemeAppPropertiesFn setProperties = nullptr;
    if (!uxTheme) {
        wchar_t path[kPathChars] = {};
        if (!BuildSystemLibraryPath(L"UxTheme.dll", path, kPathChars)) return;
        uxTheme = LoadLibraryW(path);
        if (!uxTheme) return;
        setProperties = reinterpret_cast<SetThemeAppPropertiesFn>(
            reinterpret_cast<void*>(GetProcAddress(uxTheme, "SetThemeAppProperties")));
    }
    if (setProperties) setProperties(3 /* STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS */);
}
