/*
 * Turns on themed non-client areas and controls through SetThemeAppProperties, looked up at run
 * time in UxTheme.dll.
 */
#include "app/the_app.h"

#include <wchar.h>
#include <strsafe.h>

#include "common/path_text.h"
#include "common/system_library.h"

void ApplyThemeProperties() {
    typedef void(WINAPI * SetThemeAppPropertiesFn)(DWORD);
    // Static, so the library loads once; a failed path build or load leaves it null and is tried
    // again on the next call.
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
