// A static text control that acts as a link: link colours, a hand cursor,
// an underline, a hover colour, and a click that opens its URL in the
// user's browser (through the shell, or through the program registered for
// ".htm" files when the shell cannot open it: controls/htm_browser.h). From the keyboard it is a tab
// stop of its dialog, shows a focus rectangle once the keyboard is in use,
// and Enter or Space opens it as a click does. Screen readers find it as a
// link with its own accessible object; under a high-contrast scheme, or a
// scheme whose background leaves its blue unreadable, it draws in the
// scheme's link colour (COLOR_HOTLIGHT).
#pragma once
#include <stddef.h>
#include <windows.h>

#include "framework/font.h"
#include "framework/static_ctrl.h"

class CHyperLink : public CStatic {
public:
    CHyperLink();
    ~CHyperLink() override;

    // Stores the URL; fits the window to its text when the window exists.
    void SetUrl(const wchar_t* url);
    // -1: underlined while the pointer is over the text; 1: always; other
    // values: never.
    void SetUnderlineMode(int mode);
    // Makes the normal and the underlined font anew from base (null: the
    // window's font), as after a change of scale, and fits the window to
    // its text in them.
    void RebuildFonts(HFONT base);
    BOOL DestroyWindow() override;
    // The colour the text is drawn in now.
    COLORREF TextColor() const;

    // Opens the URL; a result above 32 is success.
    static int OpenUrl(const wchar_t* url, int showCommand);

    COLORREF m_linkColor;
    COLORREF m_visitedColor;
    COLORREF m_hoverColor;
    BOOL m_hovering;
    BOOL m_visited;
    int m_underlineMode;
    wchar_t* m_url;  // owned, never null
    CFont m_underlineFont;
    CFont m_normalFont;
    HCURSOR m_handCursor;  // owned copy (the help viewer's hand, else the system's), or null
    UINT m_hoverTimerId;

protected:
    void PreSubclassWindow() override;
    HBRUSH CtlColor(HDC dc, UINT ctlColorMessage);
    BOOL OnSetCursor(HWND window, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, POINT point);
    void OnTimer(UINT_PTR id);
    void OnLinkClicked();
    BOOL OnEraseBkgnd(HDC dc);
    // The static draws the text; a focus rectangle goes around it.
    void OnPaint();
    UINT OnGetDlgCode(const MSG* message);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnSetFocus(HWND previous);
    void OnKillFocus(HWND next);
    LRESULT OnUpdateUiState(WPARAM wParam, LPARAM lParam);
    // Screen readers ask for the control's accessible object.
    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
    // The accessible object's default action.
    LRESULT OnOpenLinkMessage(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override;

    void FitWindowToText();
    void LoadHandCursor();

    DECLARE_MESSAGE_MAP()

private:
    void StoreUrl(const wchar_t* url);
    // The control has the focus and the dialog shows focus rectangles.
    bool ShowsFocus() const;

    // COM was set up on this thread for the accessible object.
    bool m_comReady;
};
