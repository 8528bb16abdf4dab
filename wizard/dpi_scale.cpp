/*
 * Supplies DPI values and the scaling steps for the wizard's dialogs. Newer user32 functions are
 * looked up by name once and kept in function-local statics. When the system lacks them, DialogDpi
 * falls back to WindowDpi(nullptr) and then to 96, and KeepDialogScaleToOwner does nothing.
 * ScaledFont and ScaleChildRects multiply sizes by toDpi / fromDpi with MulDiv, and return null or
 * do nothing for a fromDpi of 0 or less.
 */
#include "wizard/dpi_scale.h"

#include "framework/wnd.h"
#include "res/dialog_ids.h"

namespace {
constexpr int kBaseDpi = 96;
// All of DDC_DISABLE_ALL, DDC_DISABLE_RESIZE and DDC_DISABLE_CONTROL_RELAYOUT.
constexpr int kNoSystemDialogScaling = 0x7;

typedef UINT(WINAPI* GetDpiForWindowFn)(HWND);
typedef BOOL(WINAPI* SetDialogDpiChangeBehaviorFn)(HWND, int, int);

// user32 is always loaded from the system folder; its newer functions are
// looked up, so that the setup still starts on Windows XP.
template <typename Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // The cast through void* turns the FARPROC into the typed pointer; a name that is not exported
    // gives null.
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                  : nullptr;
}
}  // namespace

int DialogDpi(HWND window) {
    static const GetDpiForWindowFn getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        UINT dpi = getDpiForWindow(window);
        // GetDpiForWindow gives 0 for an invalid window, and that case falls through to the screen
        // value.
        if (dpi) return static_cast<int>(dpi);
    }
    int dpi = WindowDpi(nullptr);
    return dpi > 0 ? dpi : kBaseDpi;
}

void KeepDialogScaleToOwner(HWND dialog) {
    static const SetDialogDpiChangeBehaviorFn setBehavior =
        User32Function<SetDialogDpiChangeBehaviorFn>("SetDialogDpiChangeBehavior");
    // Passing the same value as mask and as values sets all three flags.
    if (setBehavior && dialog) setBehavior(dialog, kNoSystemDialogScaling, kNoSystemDialogScaling);
}

UINT LogoBitmapIdForDpi(int dpi) {
    if (dpi >= 2 * kBaseDpi) return IDB_LOGO_200;
    // 3 * 96 / 2 is 144: for example, 168 DPI is below 192 but reaches 144, so it gets the 150 %
    // logo.
    if (dpi >= 3 * kBaseDpi / 2) return IDB_LOGO_150;
    return IDB_LOGO;
}

HFONT ScaledFont(const LOGFONTW& description, int fromDpi, int toDpi) {
    if (fromDpi <= 0) return nullptr;
    LOGFONTW scaled = description;
    // MulDiv rounds and keeps the sign: a height of -12 scaled from 96 to 144 DPI becomes -18.
    scaled.lfHeight = MulDiv(description.lfHeight, toDpi, fromDpi);
    scaled.lfWidth = MulDiv(description.lfWidth, toDpi, fromDpi);
    return CreateFontIndirectW(&scaled);
}

HFONT ScaledFont(HFONT font, int fromDpi, int toDpi) {
    LOGFONTW description = {};
    if (!font || !GetObjectW(font, sizeof(description), &description)) return nullptr;
    return ScaledFont(description, fromDpi, toDpi);
}

void ScaleChildRects(HWND parent, int fromDpi, int toDpi) {
    if (fromDpi <= 0 || fromDpi == toDpi) return;
    // If starting the deferred set or adding to it fails, moves turns null and the remaining
    // children are moved one by one with SetWindowPos.
    HDWP moves = BeginDeferWindowPos(16);
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect = {};
        GetWindowRect(child, &rect);
        // Window rectangles are in screen coordinates; the two corners are mapped into the
        // parent's client area.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        int left = MulDiv(rect.left, toDpi, fromDpi), top = MulDiv(rect.top, toDpi, fromDpi);
        int right = MulDiv(rect.right, toDpi, fromDpi), bottom = MulDiv(rect.bottom, toDpi, fromDpi);
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (moves) moves = DeferWindowPos(moves, child, nullptr, left, top, right - left, bottom - top, flags);
        else SetWindowPos(child, nullptr, left, top, right - left, bottom - top, flags);
    }
    if (moves) EndDeferWindowPos(moves);
}

BOOL IsBitmapStatic(HWND window) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, ARRAYSIZE(className));
    return lstrcmpiW(className, L"Static") == 0 &&
           (GetWindowLongPtrW(window, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
}
