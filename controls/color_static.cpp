/*
 * A static control that draws its text itself, in its own colours and in a private font built from
 * the window's font. The setters store a colour or rebuild the font and may repaint at once.
 * OnEraseBkgnd and OnPaint use the colours StaticPaintColors picks at that moment, and
 * WM_GETOBJECT is answered with an accessible static-text object whose COM setup is undone in
 * PostNcDestroy.
 */
#include "controls/color_static.h"

#include <string.h>
#include <strsafe.h>

#include "controls/accessible_object.h"
#include "controls/high_contrast.h"

BEGIN_MESSAGE_MAP(CXColorStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
END_MESSAGE_MAP()

CXColorStatic::CXColorStatic()
    : m_textColor(GetSysColor(COLOR_BTNTEXT)),
      m_backColor(GetSysColor(COLOR_BTNFACE)),
      m_backBrush(CreateSolidBrush(m_backColor)),
      m_bold(FALSE) {}

CXColorStatic::~CXColorStatic() {
    m_textFont.DeleteObject();
    if (m_backBrush) DeleteObject(m_backBrush);
}

// Falls back to the stock GUI font, then the system font, when there is no window yet or the
// window has no font.
void CXColorStatic::ReadWindowFont(LOGFONTW* description) const {
    HFONT font = m_hWnd ? GetFont() : nullptr;
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    GetObjectW(font, sizeof(LOGFONTW), description);
}

// Runs as the window is attached, so the painting font starts as a copy of the dialog's font.
void CXColorStatic::PreSubclassWindow() {
    LOGFONTW description = {};
    ReadWindowFont(&description);
    m_textFont.CreateFontIndirect(&description);
}

void CXColorStatic::RedrawNow() {
    if (!IsWindow()) return;
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CXColorStatic::SetTextColor(COLORREF color, BOOL redraw) {
    m_textColor = color;
    if (redraw) RedrawNow();
}

void CXColorStatic::SetBold(BOOL bold, BOOL redraw) {
    m_bold = bold;
    LOGFONTW description = {};
    // The description is read from the window's font again, so a face and height set by
    // SetFontFaceAndHeight are replaced here.
    ReadWindowFont(&description);
    description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    RebuildFont(&description, redraw);
}

void CXColorStatic::SetFontFaceAndHeight(const wchar_t* face, int height, BOOL redraw) {
    LOGFONTW description = {};
    // A face longer than 31 characters is cut; apart from height and quality the other fields stay
    // zero.
    if (face) StringCchCopyNW(description.lfFaceName, kFaceChars, face, kFaceChars - 1);
    else ReadWindowFont(&description);
    description.lfHeight = height;
    description.lfQuality = ANTIALIASED_QUALITY;
    RebuildFont(&description, redraw);
}

void CXColorStatic::RebuildFont(const LOGFONTW* description, BOOL redraw) {
    if (!description) return;
    m_textFont.DeleteObject();
    LOGFONTW copy = *description;
    // The weight always follows m_bold, so SetFontFaceAndHeight keeps the bold setting.
    copy.lfWeight = m_bold ? FW_BOLD : FW_NORMAL;
    m_textFont.CreateFontIndirect(&copy);
    if (redraw) RedrawNow();
}

COLORREF CXColorStatic::TextColor() const { return StaticPaintColors(m_textColor, m_backColor).text; }

COLORREF CXColorStatic::BackColor() const { return StaticPaintColors(m_textColor, m_backColor).back; }

HBRUSH CXColorStatic::BackBrush() const {
    // The system brush is not owned; only m_backBrush is deleted in the destructor.
    return StaticPaintColors(m_textColor, m_backColor).system ? GetSysColorBrush(COLOR_BTNFACE) : m_backBrush;
}

BOOL CXColorStatic::OnEraseBkgnd(HDC dc) {
    RECT client = {};
    GetClientRect(&client);
    FillRect(dc, &client, BackBrush());
    // TRUE tells the system that the background is already erased.
    return TRUE;
}

void CXColorStatic::OnPaint() {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(m_hWnd, &paint);
    if (!dc) return;
    // Restoring the saved state deselects the font and brush before EndPaint.
    int saved = SaveDC(dc);

    ::SetTextColor(dc, TextColor());
    SetBkColor(dc, BackColor());
    SetBkMode(dc, OPAQUE);
    SelectObject(dc, BackBrush());

    RECT client = {};
    GetClientRect(&client);
    if (m_textFont.GetSafeHandle()) SelectObject(dc, m_textFont);
    CWindowText text(m_hWnd);
    DWORD style = GetStyle();
    UINT format = (style & SS_CENTER) ? DT_CENTER : (style & SS_RIGHT) ? DT_RIGHT : DT_LEFT;
    // SS_CENTERIMAGE gives one vertically centred line; otherwise the text wraps at word breaks.
    format |= (style & SS_CENTERIMAGE) ? (DT_VCENTER | DT_SINGLELINE) : DT_WORDBREAK;
    DrawTextW(dc, text.Text(), -1, &client, format);

    RestoreDC(dc, saved);
    EndPaint(m_hWnd, &paint);
}

LRESULT CXColorStatic::OnGetObject(WPARAM wParam, LPARAM lParam) {
    LRESULT result = AccessibleObjectAnswer(m_hWnd, wParam, lParam, false, &m_comReady);
    // 0 means no object was made, and the default handling then answers.
    return result ? result : Default();
}

void CXColorStatic::PostNcDestroy() {
    // Balances the one CoInitializeEx that succeeded for this window, and the reset keeps it from
    // being undone twice.
    if (m_comReady) CoUninitialize();
    m_comReady = false;
}
