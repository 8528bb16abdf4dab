// What a screen reader learns about the custom controls: their own
// accessible objects (MSAA), answered to WM_GETOBJECT. For the hyperlink: Role link, the link's
// text as its name, its URL as its value, focusable and linked (focused,
// visited and hot while it is so), and a default action that opens it as a
// click does. Position, parent and navigation come from the system's object
// for the window. oleacc.dll is loaded from the system folder when first
// asked for, so that the setup starts without it.
#pragma once
#include <windows.h>

// The private message the object posts to the control for its default
// action; the control opens its link when it arrives.
constexpr UINT kOpenLinkMessage = WM_USER + 0x100;

// The text of the default action ("Öffnen").
extern const wchar_t kLinkDefaultAction[];

// The answer to WM_GETOBJECT (wParam, lParam) of the control: for
// OBJID_CLIENT its own object, a link's (isLink) or else that of a static
// text that paints itself (role static text, its text as name, read-only,
// no default action); 0 for other objects or when there is none (no
// oleacc), and the caller then lets the system answer. COM is set up on
// the thread first; *comReady says whether it was, for the control to
// undo when its window goes.
LRESULT AccessibleObjectAnswer(HWND control, WPARAM wParam, LPARAM lParam, bool isLink, bool* comReady);

// The state bits of the link as its accessible object reports them.
LONG LinkAccessibleState(HWND link);

// The window text without its access-key marks ("&&" stays one "&").
void TextWithoutAccessMarks(const wchar_t* text, wchar_t* out, size_t outChars);
