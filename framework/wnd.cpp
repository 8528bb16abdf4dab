/*
 * Binds CWnd objects to window handles through a window property, so any procedure can find the
 * object from the handle. Subclassing swaps in SubclassProc, which calls Dispatch; Dispatch keeps
 * the current message for Default and calls WindowProc, which tries reflection to the child
 * control, then the message maps from derived to base, and finally the old procedure. The binding
 * ends at WM_NCDESTROY or in the destructor, putting the old procedure back when one was saved.
 * The file also provides a heap-held copy of a window's text and a DPI query.
 */
#include "framework/wnd.h"

namespace {
// The window property that points from a bound window to its object.
const wchar_t kObjectProperty[] = L"Glimmora.CWnd";
}  // namespace

CWnd::CWnd() : m_hWnd(nullptr), m_oldProc(nullptr), m_current{0, 0, 0} {}

// Unbinding here keeps the window from reaching a destroyed object through the property.
CWnd::~CWnd() {
    // A window that outlives its object must not call into it any more.
    if (m_hWnd) {
        if (m_oldProc) UnsubclassWindow();
        else Detach();
    }
}

const MessageMap* CWnd::GetThisMessageMap() {
    // Entries end at message 0; the base map has none, so its lookups always fail.
    static const MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

const MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd* CWnd::FromHandlePermanent(HWND window) {
    if (!window) return nullptr;
    return static_cast<CWnd*>(::GetPropW(window, kObjectProperty));
}

void CWnd::Attach(HWND window) {
    m_hWnd = window;
    ::SetPropW(window, kObjectProperty, this);
}

HWND CWnd::Detach() {
    HWND window = m_hWnd;
    // The property is removed only if it still names this object, so a binding made by another
    // object survives.
    if (window && FromHandlePermanent(window) == this) ::RemovePropW(window, kObjectProperty);
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
    // Refuses a window already bound to any object, which keeps one object per window.
    if (m_hWnd || !window || !::IsWindow(window) || FromHandlePermanent(window)) return FALSE;
    // m_hWnd is set before PreSubclassWindow so that it can use the window; the property is set
    // before the procedure swap so that the first message through SubclassProc finds the object.
    m_hWnd = window;
    PreSubclassWindow();
    ::SetPropW(window, kObjectProperty, this);
    m_oldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    // The old procedure is restored only while ours is the installed one, so a procedure installed
    // over ours is not removed.
    if (m_oldProc && m_hWnd &&
        ::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SubclassProc))
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
    m_oldProc = nullptr;
    return Detach();
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

void CWnd::PreSubclassWindow() {}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add) {
    DWORD style = GetStyle();
    DWORD changed = (style & ~remove) | add;
    // FALSE means the style already matched and nothing was written; for example, adding
    // WS_VISIBLE to a visible window.
    if (changed == style) return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CWnd::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(window);
    // A window whose object has been unbound gets plain default handling.
    if (!wnd) return ::DefWindowProcW(window, message, wParam, lParam);
    return wnd->Dispatch(message, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Saved and restored so that messages sent while handling this one do not change what Default
    // replays for it.
    CurrentMessage saved = m_current;
    m_current = {message, wParam, lParam};
    LRESULT result = WindowProc(message, wParam, lParam);
    m_current = saved;
    // Unbinding comes after WindowProc so handlers still see the window during WM_NCDESTROY;
    // PostNcDestroy runs once the object is unbound.
    if (message == WM_NCDESTROY) {
        if (m_oldProc) UnsubclassWindow();
        else Detach();
        PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Subclassed windows fall back to their original procedure; attached ones to the system
    // default.
    if (m_oldProc) return ::CallWindowProcW(m_oldProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 0;
        return TRUE;
    }
    // For WM_CTLCOLOR* messages lParam is the control's handle, so the control may answer for
    // itself first.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC && lParam &&
        ReflectToChild(reinterpret_cast<HWND>(lParam), message, wParam, lParam, result))
        return TRUE;
    return RunMap(message, 0, 0, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    LRESULT ignored = 0;
    // A nonzero lParam means a control sent the command; menu and accelerator commands have none
    // and go straight to the map.
    if (lParam && ReflectToChild(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, &ignored))
        return TRUE;
    // HIWORD is the notification code and LOWORD the control id, which WM_COMMAND entries match.
    return RunMap(WM_COMMAND, HIWORD(wParam), LOWORD(wParam), wParam, lParam, &ignored);
}

BOOL CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CWnd* wnd = FromHandlePermanent(child);
    // A window reflecting to itself would run its own map twice, so this is refused.
    if (!wnd || wnd == this) return FALSE;
    return wnd->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND)
        return RunMap(kReflectCommand, HIWORD(wParam), 0, wParam, lParam, result);
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        return RunMap(kReflectCtlColor, 0, 0, wParam, message, result);
    return FALSE;
}

BOOL CWnd::RunMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    bool isCommand = message == WM_COMMAND || message == kReflectCommand;
    // Maps are searched from the most derived class up through baseMap; the first thunk returning
    // TRUE ends the search, and a thunk returning FALSE lets later entries try.
    for (const MessageMap* map = GetMessageMap(); map;
         map = map->baseMap ? map->baseMap() : nullptr) {
        for (const MessageMapEntry* entry = map->entries; entry->message; ++entry) {
            if (entry->message != message) continue;
            // Command entries must also match the code, and WM_COMMAND entries the id as well;
            // other messages match on the message alone.
            if (isCommand && (entry->code != code || (message == WM_COMMAND && entry->id != id)))
                continue;
            if (entry->thunk(this, wParam, lParam, result)) return TRUE;
        }
    }
    return FALSE;
}

CWindowText::CWindowText(HWND window) : m_text(nullptr) {
    // One more than the reported length leaves room for the terminator.
    int chars = ::GetWindowTextLengthW(window) + 1;
    m_text = static_cast<wchar_t*>(
        ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, static_cast<SIZE_T>(chars) * sizeof(wchar_t)));
    if (m_text) ::GetWindowTextW(window, m_text, chars);
}

CWindowText::~CWindowText() {
    if (m_text) ::HeapFree(::GetProcessHeap(), 0, m_text);
}

int WindowDpi(HWND window) {
    // A null window yields the screen's device context.
    HDC dc = ::GetDC(window);
    if (!dc) return 96;
    int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
    ::ReleaseDC(window, dc);
    return dpi;
}
