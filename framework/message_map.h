// Message maps: each window class lists the messages it handles in a table
// that chains to its base class's table. Entries are written with the ON_...
// macros between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP in the class's source
// file; each entry's thunk calls the handler with its typed arguments.
#pragma once
#include <windows.h>

class CWnd;

// Reflected messages: a parent hands WM_COMMAND notifications and
// WM_CTLCOLOR* of a child to the child's own map first, under these codes.
constexpr UINT kReflectBase = 0xBC00;
constexpr UINT kReflectCommand = kReflectBase + WM_COMMAND;
constexpr UINT kReflectCtlColor = kReflectBase + WM_CTLCOLORSTATIC;

// A thunk returns TRUE when the message was handled; *result is then the
// message's result.
typedef BOOL (*MessageThunk)(CWnd* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct MessageMapEntry {
    UINT message;  // 0 ends the table
    UINT code;     // WM_COMMAND and reflected commands: the notification code
    UINT id;       // WM_COMMAND: the control id
    MessageThunk thunk;
};

struct MessageMap {
    const MessageMap* (*baseMap)();  // null for the root
    const MessageMapEntry* entries;
};

#define DECLARE_MESSAGE_MAP()                                  \
public:                                                        \
    static const MessageMap* GetThisMessageMap();              \
                                                               \
protected:                                                     \
    const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }   \
    const MessageMap* theClass::GetThisMessageMap() {                                    \
        using ThisClass [[maybe_unused]] = theClass;                                     \
        using TheBaseClass = baseClass;                                                  \
        static const MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                                \
        {0, 0, 0, nullptr}};                                                             \
        static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};       \
        return &map;                                                                     \
    }

#define GLIMMORA_THUNK(...)                                                             \
    [](CWnd* wnd, WPARAM wParam, LPARAM lParam, LRESULT* result) -> BOOL {               \
        ThisClass* self = static_cast<ThisClass*>(wnd);                                  \
        (void)self; (void)wParam; (void)lParam; (void)result;                            \
        __VA_ARGS__                                                                      \
    }

// void OnPaint()
#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, GLIMMORA_THUNK(self->OnPaint(); *result = 0; return TRUE;)},
// BOOL OnEraseBkgnd(HDC dc)
#define ON_WM_ERASEBKGND()                                                                \
    {WM_ERASEBKGND, 0, 0,                                                                 \
     GLIMMORA_THUNK(*result = self->OnEraseBkgnd(reinterpret_cast<HDC>(wParam)); return TRUE;)},
// BOOL OnSetCursor(HWND window, UINT hitTest, UINT message): the result of
// the message; the default processing does not run.
#define ON_WM_SETCURSOR()                                                                 \
    {WM_SETCURSOR, 0, 0,                                                                  \
     GLIMMORA_THUNK(*result = self->OnSetCursor(reinterpret_cast<HWND>(wParam),           \
                                                LOWORD(lParam), HIWORD(lParam));          \
                    return TRUE;)},
// void OnMouseMove(UINT flags, POINT point)
#define ON_WM_MOUSEMOVE()                                                                 \
    {WM_MOUSEMOVE, 0, 0,                                                                  \
     GLIMMORA_THUNK(POINT point = {static_cast<short>(LOWORD(lParam)),                    \
                                   static_cast<short>(HIWORD(lParam))};                   \
                    self->OnMouseMove(static_cast<UINT>(wParam), point); *result = 0; return TRUE;)},
// void OnTimer(UINT_PTR id)
#define ON_WM_TIMER() \
    {WM_TIMER, 0, 0, GLIMMORA_THUNK(self->OnTimer(wParam); *result = 0; return TRUE;)},
// UINT OnGetDlgCode(const MSG* message): which keys the control wants from
// the dialog manager; message is the key message in question, or null.
#define ON_WM_GETDLGCODE()                                                                \
    {WM_GETDLGCODE, 0, 0,                                                                 \
     GLIMMORA_THUNK(*result = self->OnGetDlgCode(reinterpret_cast<const MSG*>(lParam));   \
                    return TRUE;)},
// void OnKeyDown(UINT key, UINT repeatCount, UINT flags)
#define ON_WM_KEYDOWN()                                                                   \
    {WM_KEYDOWN, 0, 0,                                                                    \
     GLIMMORA_THUNK(self->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); \
                    *result = 0; return TRUE;)},
// void OnSetFocus(HWND previous)
#define ON_WM_SETFOCUS()                                                                  \
    {WM_SETFOCUS, 0, 0,                                                                   \
     GLIMMORA_THUNK(self->OnSetFocus(reinterpret_cast<HWND>(wParam)); *result = 0; return TRUE;)},
// void OnKillFocus(HWND next)
#define ON_WM_KILLFOCUS()                                                                 \
    {WM_KILLFOCUS, 0, 0,                                                                  \
     GLIMMORA_THUNK(self->OnKillFocus(reinterpret_cast<HWND>(wParam)); *result = 0; return TRUE;)},
// LRESULT handler(WPARAM wParam, LPARAM lParam), for any message.
#define ON_MESSAGE(message, handler) \
    {message, 0, 0, GLIMMORA_THUNK(*result = self->handler(wParam, lParam); return TRUE;)},
// void OnSysCommand(UINT id, LPARAM lParam)
#define ON_WM_SYSCOMMAND()                                                                \
    {WM_SYSCOMMAND, 0, 0,                                                                 \
     GLIMMORA_THUNK(self->OnSysCommand(static_cast<UINT>(wParam), lParam); *result = 0; return TRUE;)},
// HBRUSH CtlColor(HDC dc, UINT ctlColorMessage), reflected from the parent;
// a null brush leaves the message to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                          \
    {kReflectCtlColor, 0, 0,                                                              \
     GLIMMORA_THUNK(HBRUSH brush = self->CtlColor(reinterpret_cast<HDC>(wParam),          \
                                                  static_cast<UINT>(lParam));             \
                    if (!brush) return FALSE;                                             \
                    *result = reinterpret_cast<LRESULT>(brush); return TRUE;)},
// void handler(), for a notification that the parent reflects back.
#define ON_CONTROL_REFLECT(notifyCode, handler) \
    {kReflectCommand, notifyCode, 0, GLIMMORA_THUNK(self->handler(); *result = 0; return TRUE;)},
// void handler(), for a button of the window that was clicked.
#define ON_BN_CLICKED(controlId, handler) \
    {WM_COMMAND, BN_CLICKED, controlId, GLIMMORA_THUNK(self->handler(); *result = 0; return TRUE;)},
