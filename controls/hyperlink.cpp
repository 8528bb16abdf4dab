/*
 * Implements the link control as a subclassed static whose text colour, font and cursor follow its
 * hover and visited state. PreSubclassWindow settles the URL and text, makes the two fonts and
 * loads the hand cursor. A mouse move starts a polling timer that ends the hover once the pointer
 * leaves the client area. Clicks, Enter or Space, and the accessible object's default action all
 * go through OnLinkClicked, which opens the URL through the shell, with the registered ".htm"
 * program as fallback.
 */
#include "controls/hyperlink.h"

#include <string.h>
#include <wchar.h>
#include <shellapi.h>
#include <strsafe.h>

#include "common/path_text.h"
#include "controls/accessible_object.h"
#include "controls/high_contrast.h"
#include "controls/htm_browser.h"

namespace {
const wchar_t kHelpViewer[] = L"\\winhlp32.exe";
constexpr WORD kHandCursorId = 106;
constexpr UINT kHoverTimerId = 100;
constexpr UINT kHoverPeriodMs = 100;

// Copies the terminator too; null when the allocation fails. The copy is freed with HeapFree on
// the process heap.
wchar_t* CopyText(const wchar_t* text) {
    size_t chars = wcslen(text) + 1;
    wchar_t* copy = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, chars * sizeof(wchar_t)));
    if (copy) memcpy(copy, text, chars * sizeof(wchar_t));
    return copy;
}

// The font a control draws with: its own, or the stock ones.
HFONT ControlFont(HWND window) {
    // The control's own font, then the default GUI font, then the system font.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    return font;
}

// A rectangle of the window in its parent's client coordinates.
void ToParent(HWND window, RECT* rect) {
    // The rectangle is handed over as its two corner points, mapped from screen coordinates.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(rect), 2);
}

// The shared "no URL" text: m_url points here instead of being null, and StoreUrl tells it from a
// heap copy by its address.
wchar_t g_emptyUrl[] = L"";
}  // namespace

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_CONTROL_REFLECT(STN_CLICKED, OnLinkClicked)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUiState)
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
    ON_MESSAGE(kOpenLinkMessage, OnOpenLinkMessage)
END_MESSAGE_MAP()

CHyperLink::CHyperLink()
    : m_linkColor(RGB(0, 0, 238)),
      m_visitedColor(RGB(85, 26, 139)),
      m_hoverColor(RGB(255, 0, 0)),
      m_hovering(FALSE),
      m_visited(FALSE),
      m_underlineMode(-1),
      m_url(g_emptyUrl),
      m_handCursor(nullptr),
      m_hoverTimerId(kHoverTimerId),
      m_comReady(false) {}

CHyperLink::~CHyperLink() {
    // Frees the heap copy and leaves m_url at the shared empty text.
    StoreUrl(nullptr);
    if (m_handCursor) DestroyCursor(m_handCursor);
}

void CHyperLink::StoreUrl(const wchar_t* url) {
    // The old buffer is freed before the copy is made, so url must not point into it. A null or
    // empty url, or a failed copy, leaves the empty text.
    if (m_url != g_emptyUrl) HeapFree(GetProcessHeap(), 0, m_url);
    m_url = g_emptyUrl;
    if (url && url[0]) {
        wchar_t* copy = CopyText(url);
        if (copy) m_url = copy;
    }
}

void CHyperLink::SetUrl(const wchar_t* url) {
    StoreUrl(url);
    if (m_hWnd) FitWindowToText();
}

void CHyperLink::SetUnderlineMode(int mode) {
    // Before the window exists only the mode is recorded.
    if (mode == m_underlineMode) return;
    if (m_hWnd) {
        // Mode 1 switches to the underlined font; mode -1 starts normal and gets the underline
        // when the next hover begins.
        SetFont(mode == 1 ? m_underlineFont : m_normalFont, TRUE);
        Invalidate(TRUE);
    }
    m_underlineMode = mode;
}

void CHyperLink::RebuildFonts(HFONT base) {
    if (!IsWindow()) return;
    LOGFONTW description = {};
    // The window's current font can be one of the two about to be replaced, which is why
    // lfUnderline is cleared before the normal font is made.
    GetObjectW(base ? base : ControlFont(m_hWnd), sizeof(description), &description);
    description.lfUnderline = FALSE;
    // The fonts being replaced stay until the window has the new one.
    CFont oldNormal, oldUnderline;
    // The old handles move into locals, so they are deleted only on return, after SetFont has
    // moved the window onto a new font.
    oldNormal.Attach(m_normalFont.Detach());
    oldUnderline.Attach(m_underlineFont.Detach());
    m_normalFont.CreateFontIndirect(&description);
    description.lfUnderline = TRUE;
    m_underlineFont.CreateFontIndirect(&description);
    // Mode 1 always underlines; mode -1 underlines only while hovering.
    bool underlined = m_underlineMode == 1 || (m_underlineMode == -1 && m_hovering);
    SetFont(underlined ? m_underlineFont : m_normalFont, TRUE);
    FitWindowToText();
    Invalidate(TRUE);
}

BOOL CHyperLink::DestroyWindow() {
    // Stops the hover timer while the window still exists.
    if (m_hWnd) KillTimer(m_hoverTimerId);
    return CStatic::DestroyWindow();
}

void CHyperLink::PreSubclassWindow() {
    // Clicks reported as STN_CLICKED; a place in the dialog's tab order.
    ModifyStyle(0, SS_NOTIFY | WS_TABSTOP);

    {
        // An empty URL takes the window text, and an empty window text shows the URL, so setting
        // either one alone fills both.
        CWindowText text(m_hWnd);
        if (!m_url[0]) StoreUrl(text.Text());
        if (!text.Text()[0]) SetWindowText(m_url);
    }

    LOGFONTW description = {};
    GetObjectW(ControlFont(m_hWnd), sizeof(description), &description);
    m_normalFont.CreateFontIndirect(&description);
    description.lfUnderline = TRUE;
    m_underlineFont.CreateFontIndirect(&description);

    // Measures in the underlined font just made.
    FitWindowToText();
    LoadHandCursor();

    if (m_underlineMode != -1) {
        SetFont(m_normalFont, TRUE);
        Invalidate(TRUE);
    }
    // Whatever mode was set before the window was attached, the control continues in mode -1.
    m_underlineMode = -1;
}

void CHyperLink::FitWindowToText() {
    if (!IsWindow()) return;
    RECT window = {}, client = {};
    GetWindowRect(&window);
    GetClientRect(&client);
    ToParent(m_hWnd, &window);

    CWindowText text(m_hWnd);
    SIZE extent = {};
    HDC dc = GetDC(m_hWnd);
    if (dc) {
        // The underlined font is measured when it exists, else the control's font.
        HGDIOBJ old = SelectObject(dc, m_underlineFont.GetSafeHandle()
                                           ? static_cast<HGDIOBJ>(m_underlineFont)
                                           : static_cast<HGDIOBJ>(ControlFont(m_hWnd)));
        GetTextExtentPoint32W(dc, text.Text(), text.Length(), &extent);
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
    }

    // The frame size (window minus client) is added to the text extent; a text of 80×16 in a
    // window of 84×20 with a client of 80×16 gives 84×20.
    int width = extent.cx + (window.right - window.left) - (client.right - client.left);
    int height = extent.cy + (window.bottom - window.top) - (client.bottom - client.top);
    DWORD style = GetStyle();

    // SS_CENTERIMAGE keeps the vertical centre: a window 40 high fitted to a height of 20 moves
    // its top down by 10.
    if (style & SS_CENTERIMAGE) window.top += ((window.bottom - window.top) - height) / 2;
    window.bottom = window.top + height;

    // The horizontal alignment style decides which point stays put: the centre, the right edge, or
    // the left edge.
    if (style & SS_CENTER) {
        window.left += ((window.right - window.left) - width) / 2;
        window.right = window.left + width;
    } else if (style & SS_RIGHT) {
        window.left = window.right - width;
    } else {
        window.right = window.left + width;
    }
    SetWindowPos(m_hWnd, nullptr, window.left, window.top, window.right - window.left,
                 window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
// The hand cursor of the help viewer program, as an owned copy; null when
// the program is missing or has none.
HCURSOR CopyHelpViewerHand() {
    wchar_t path[kPathChars] = {};
    UINT len = GetWindowsDirectoryW(path, kPathChars);
    // A length of 0 means failure; a length of kPathChars or more means the directory did not fit.
    if (len == 0 || len >= kPathChars) return nullptr;
    if (FAILED(StringCchCatW(path, kPathChars, kHelpViewer))) return nullptr;
    // Only its resources are wanted: no code of it is run.
    HMODULE viewer = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!viewer) return nullptr;
    HCURSOR cursor = LoadCursorW(viewer, MAKEINTRESOURCEW(kHandCursorId));
    // The cursor belongs to the module, so it is copied before FreeLibrary releases the module.
    HCURSOR copy = cursor ? reinterpret_cast<HCURSOR>(CopyIcon(reinterpret_cast<HICON>(cursor))) : nullptr;
    FreeLibrary(viewer);
    return copy;
}
}  // namespace

void CHyperLink::LoadHandCursor() {
    // The cursor is loaded once; later calls keep it.
    if (m_handCursor) return;
    m_handCursor = CopyHelpViewerHand();
    // Systems whose help viewer carries no hand: the system's own hand, also
    // as an owned copy, so that every cursor the control holds is its own.
    if (!m_handCursor) {
        // With no module this is a shared system cursor; the copy is what lets the destructor call
        // DestroyCursor on it.
        HCURSOR systemHand = LoadCursorW(nullptr, IDC_HAND);
        if (systemHand)
            m_handCursor = reinterpret_cast<HCURSOR>(CopyIcon(reinterpret_cast<HICON>(systemHand)));
    }
}

int CHyperLink::OpenUrl(const wchar_t* url, int showCommand) {
    // ShellExecuteW's HINSTANCE carries a code in which a value above 32 means success.
    int shellResult = static_cast<int>(reinterpret_cast<INT_PTR>(
        ShellExecuteW(GetDesktopWindow(), L"open", url, nullptr, nullptr, showCommand)));
    if (shellResult > 32) return shellResult;
    // When no fallback command can be built, started keeps the shell's failure code; otherwise it
    // becomes WinExec's result.
    int started = shellResult;
    StartHtmBrowser(url, showCommand, &started);
    return started;
}

void CHyperLink::OnLinkClicked() {
    // Hover is dropped so that TextColor, where hover comes before visited, can show the visited
    // colour.
    m_hovering = FALSE;
    int result = OpenUrl(m_url, SW_SHOW);
    // Only the latest attempt counts: a failed open after a successful one clears the visited
    // state.
    m_visited = result > 32;
    if (!m_visited) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    if (IsWindow()) Invalidate(TRUE);
}

COLORREF CHyperLink::TextColor() const {
    // The scheme's link colour is the one its background was chosen for:
    // under high contrast, and where the own link colour is unreadable on
    // the scheme's background, every state draws in it.
    COLORREF link = ReadableTextColor(m_linkColor, COLOR_HOTLIGHT, kNormalTextContrast);
    if (link != m_linkColor) return link;
    return m_hovering ? m_hoverColor : m_visited ? m_visitedColor : m_linkColor;
}

HBRUSH CHyperLink::CtlColor(HDC dc, UINT ctlColorMessage) {
    SetTextColor(dc, TextColor());
    // Transparent text on a null brush keeps the background that OnEraseBkgnd painted.
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

BOOL CHyperLink::OnEraseBkgnd(HDC dc) {
    RECT client = {};
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CHyperLink::OnMouseMove(UINT flags, POINT point) {
    if (!m_hovering) {
        m_hovering = TRUE;
        // Only on entering the hover: the font switch, repaint and timer start happen once per
        // hover.
        if (m_underlineMode == -1) SetFont(m_underlineFont, TRUE);
        Invalidate(TRUE);
        // The timer polls every kHoverPeriodMs; it is the only place where the hover ends.
        SetTimer(m_hoverTimerId, kHoverPeriodMs);
    }
    Default();
}

void CHyperLink::OnTimer(UINT_PTR id) {
    DWORD position = GetMessagePos();
    // The coordinates are signed 16-bit values, so positions left of or above the primary monitor
    // come out negative.
    POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ScreenToClient(m_hWnd, &point);
    RECT client = {};
    GetClientRect(&client);
    if (!PtInRect(&client, point)) {
        m_hovering = FALSE;
        KillTimer(m_hoverTimerId);
        // Mode 1 keeps the underline after the hover; the other modes go back to the normal font.
        if (m_underlineMode != 1) SetFont(m_normalFont, TRUE);
        client.bottom += 10;
        InvalidateRect(m_hWnd, &client, TRUE);
    }
    Default();
}

BOOL CHyperLink::OnSetCursor(HWND window, UINT hitTest, UINT message) {
    // Without a hand cursor, FALSE is returned as the message result and no cursor is set here.
    if (!m_handCursor) return FALSE;
    SetCursor(m_handCursor);
    return TRUE;
}

bool CHyperLink::ShowsFocus() const {
    if (::GetFocus() != m_hWnd) return false;
    // Hidden until the keyboard is used, as the dialog manager decides for
    // the whole window (which Wine does not hand down to the controls).
    HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
    // UISF_HIDEFOCUS set in the root window's UI state means focus cues are hidden.
    return !(::SendMessageW(root ? root : m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

void CHyperLink::OnPaint() {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc) return;
    // A fresh background under every paint: the focus rectangle is drawn by
    // inverting, and must never meet the pixels of an earlier one.
    OnEraseBkgnd(dc);
    // The static's default procedure draws its text into this paint DC, between the background and
    // the focus rectangle.
    DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    if (ShowsFocus()) {
        RECT client = {};
        GetClientRect(&client);
        DrawFocusRect(dc, &client);
    }
    EndPaint(m_hWnd, &paint);
}

UINT CHyperLink::OnGetDlgCode(const MSG* message) {
    // The codes from the default processing are kept, and the Enter key is added to them.
    UINT code = static_cast<UINT>(Default());
    // Enter opens the link instead of pressing the dialog's default button.
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
    return code;
}

void CHyperLink::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    if (key != VK_RETURN && key != VK_SPACE) {
        Default();
        return;
    }
    // A key held down opens the link once.
    if (!(flags & KF_REPEAT)) OnLinkClicked();
}

void CHyperLink::OnSetFocus(HWND previous) {
    Default();
    // Repaints so that the focus rectangle is drawn.
    Invalidate(TRUE);
}

void CHyperLink::OnKillFocus(HWND next) {
    Default();
    // Repaints so that the focus rectangle is removed.
    Invalidate(TRUE);
}

LRESULT CHyperLink::OnUpdateUiState(WPARAM wParam, LPARAM lParam) {
    LRESULT result = Default();
    // A UI-state change can show or hide focus cues, so the control repaints.
    Invalidate(TRUE);
    return result;
}

LRESULT CHyperLink::OnGetObject(WPARAM wParam, LPARAM lParam) {
    // m_comReady is handed over so that a COM setup made for the answer is recorded for
    // PostNcDestroy; a zero answer falls back to the default processing.
    LRESULT result = AccessibleObjectAnswer(m_hWnd, wParam, lParam, true, &m_comReady);
    return result ? result : Default();
}

LRESULT CHyperLink::OnOpenLinkMessage(WPARAM wParam, LPARAM lParam) {
    OnLinkClicked();
    return 0;
}

void CHyperLink::PostNcDestroy() {
    // Balances the recorded COM setup once; the flag is cleared so it is not undone twice.
    if (m_comReady) CoUninitialize();
    m_comReady = false;
}
