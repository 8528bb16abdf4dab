// The window object of the framework: one C++ object bound to one window
// handle. A window is bound either by subclassing (its window procedure is
// replaced by the framework's, which dispatches through the message map and
// passes everything else to the old procedure) or by a dialog procedure that
// dispatches the same way (property pages).
#pragma once
#include <windows.h>

#include "framework/message_map.h"

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    static const MessageMap* GetThisMessageMap();

    HWND m_hWnd;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object bound to a window, or null.
    static CWnd* FromHandlePermanent(HWND window);

    // Binds the object to an existing window and replaces its window
    // procedure; PreSubclassWindow runs first. FALSE when the object is
    // already bound or the window is not one.
    BOOL SubclassWindow(HWND window);
    // Puts the old window procedure back and unbinds; returns the window.
    HWND UnsubclassWindow();
    // Binds without subclassing (dialog procedures); Detach undoes it.
    void Attach(HWND window);
    HWND Detach();

    virtual BOOL DestroyWindow();
    virtual void PreSubclassWindow();

    // Small wrappers over the window functions.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }
    int GetWindowText(wchar_t* text, int chars) const { return ::GetWindowTextW(m_hWnd, text, chars); }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add);
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    void SetFont(HFONT font, BOOL redraw = TRUE) {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    int MessageBox(const wchar_t* text, const wchar_t* caption, UINT type) {
        return ::MessageBoxW(m_hWnd, text, caption, type);
    }

    // Dispatch. WindowProc runs the map and falls back to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Looks the message up in the maps (reflection of child notifications
    // first); TRUE with *result when something handled it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // WM_COMMAND: the control's reflected handler first, then the map.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Called on the child for a notification its parent reflects.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    virtual const MessageMap* GetMessageMap() const;
    // The default processing of the message being dispatched.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after the window's last message (WM_NCDESTROY), once unbound.
    virtual void PostNcDestroy() {}

    void OnSysCommand(UINT id, LPARAM lParam) { Default(); }

    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs one message through WindowProc with the current message kept for
    // Default; unbinds after WM_NCDESTROY.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

private:
    BOOL ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL RunMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);

    WNDPROC m_oldProc;
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } m_current;
};

// LOGPIXELSX of the window's device context (null: the screen), or 96 when
// no device context can be had.
int WindowDpi(HWND window);

// The whole text of a window, read into a heap buffer that the object owns.
class CWindowText {
public:
    explicit CWindowText(HWND window);
    ~CWindowText();
    CWindowText(const CWindowText&) = delete;
    CWindowText& operator=(const CWindowText&) = delete;
    // Never null: empty when the window has no text or memory ran out.
    const wchar_t* Text() const { return m_text ? m_text : L""; }
    int Length() const { return m_text ? lstrlenW(m_text) : 0; }

private:
    wchar_t* m_text;
};
