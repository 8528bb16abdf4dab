#include "framework/comctl32_loader.h"

namespace {
template <typename Fn>
void Resolve(HMODULE module, const char* name, Fn* out) {
    *out = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}
}  // namespace

const Comctl32Functions& Comctl32() {
    static Comctl32Functions functions = {};
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        // By name on purpose: a full path would bypass the activation context
        // that maps the name to version 6. The library stays loaded for the
        // life of the process.
        HMODULE module = LoadLibraryW(L"comctl32.dll");
        Resolve(module, "InitCommonControlsEx", &functions.InitCommonControlsEx);
        Resolve(module, "PropertySheetW", &functions.PropertySheetW);
    }
    return functions;
}

BOOL LoadedInitCommonControlsEx(DWORD classes) {
    const Comctl32Functions& functions = Comctl32();
    if (!functions.InitCommonControlsEx) return FALSE;
    INITCOMMONCONTROLSEX init = {sizeof(INITCOMMONCONTROLSEX), classes};
    return functions.InitCommonControlsEx(&init);
}
