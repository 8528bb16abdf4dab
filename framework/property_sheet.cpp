/*
 * Runs a sheet of up to kMaxPages pages modally through PropertySheetW, obtained from the common
 * controls library loader. A CBT hook installed for the duration of DoModal subclasses the sheet
 * window as soon as it is created, so WindowProc sees it from WM_INITDIALOG on. Pages report
 * through NotePageShowing which page is being created or shown, and this becomes the active index.
 * After any message that may change the page, a title kept by SetTitle is put back, because page
 * changes can replace it.
 */
#include "framework/property_sheet.h"

#include <strsafe.h>

#include "framework/comctl32_loader.h"
#include "framework/win_app.h"

namespace {
// The sheet whose window is about to be created on this thread.
CPropertySheet* g_sheetBeingCreated = nullptr;
// Set only while DoModal runs PropertySheetW.
HHOOK g_creationHook = nullptr;

// Messages after which the common controls may have shown another page.
bool MayChangePage(UINT message) {
    // WM_COMMAND covers the sheet's buttons; the PSM_ messages select a page or change wizard
    // buttons programmatically.
    return message == WM_COMMAND || message == PSM_PRESSBUTTON || message == PSM_SETCURSEL ||
           message == PSM_SETCURSELID || message == PSM_SETWIZBUTTONS;
}
}  // namespace

CPropertySheet::CPropertySheet(const wchar_t* caption, CWnd* parent, UINT selectPage)
    : m_pages{}, m_pageCount(0), m_activeIndex(-1), m_caption{}, m_keptTitle{} {
    // A null caption becomes empty; a longer one is cut to kCaptionChars - 1 characters.
    StringCchCopyW(m_caption, kCaptionChars, caption ? caption : L"");
    ZeroMemory(&m_psh, sizeof(m_psh));
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.hwndParent = parent ? parent->m_hWnd : nullptr;
    m_psh.pszCaption = m_caption;
    m_psh.nStartPage = selectPage;
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
    // A null page, or a ninth page and beyond, is dropped silently and is not linked to this
    // sheet.
    if (!page || m_pageCount >= kMaxPages) return;
    page->SetOwnerSheet(this);
    m_pages[m_pageCount++] = page;
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= m_pageCount) return nullptr;
    return m_pages[index];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    for (int i = 0; i < m_pageCount; ++i)
        if (m_pages[i] == page) return i;
    return -1;
}

int CPropertySheet::GetActiveIndex() const {
    // Before the window exists, the page that DoModal will start on is reported.
    if (!m_hWnd) return static_cast<int>(m_psh.nStartPage);
    if (m_activeIndex >= 0) return m_activeIndex;
    // Without a noted page, the common controls are asked for the current page and its position.
    HWND current = reinterpret_cast<HWND>(SendMessage(PSM_GETCURRENTPAGEHWND));
    return static_cast<int>(SendMessage(PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(current)));
}

void CPropertySheet::NotePageShowing(const CPropertyPage* page) {
    int index = GetPageIndex(page);
    // Pages that belong to no slot of this sheet leave the index unchanged.
    if (index >= 0) m_activeIndex = index;
}

LRESULT CALLBACK CPropertySheet::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && g_sheetBeingCreated) {
        const CBT_CREATEWNDW* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        // The sheet is the first top-level window the common controls make.
        if (!(create->lpcs->style & WS_CHILD)) {
            CPropertySheet* sheet = g_sheetBeingCreated;
            // Cleared first, so later top-level windows on this thread, such as message boxes, are
            // not bound to the sheet.
            g_sheetBeingCreated = nullptr;
            sheet->SubclassWindow(reinterpret_cast<HWND>(wParam));
        }
    }
    return ::CallNextHookEx(g_creationHook, code, wParam, lParam);
}

INT_PTR CPropertySheet::DoModal() {
    // The page headers live on this stack frame, valid only for the PropertySheetW call; ppsp is
    // reset afterwards.
    PROPSHEETPAGEW pages[kMaxPages];
    for (int i = 0; i < m_pageCount; ++i) m_pages[i]->FillPageHeader(&pages[i]);
    m_psh.nPages = static_cast<UINT>(m_pageCount);
    m_psh.ppsp = pages;
    m_psh.hInstance = AfxGetResourceHandle();
    m_activeIndex = -1;

    const Comctl32Functions& comctl = Comctl32();
    // A second DoModal while one is running, on any sheet, returns -1 without showing anything.
    if (!comctl.PropertySheetW || g_sheetBeingCreated) return -1;

    g_sheetBeingCreated = this;
    // The hook covers only this thread, the one on which PropertySheetW creates its windows.
    g_creationHook = ::SetWindowsHookExW(WH_CBT, &CreationHook, nullptr, ::GetCurrentThreadId());
    INT_PTR result = g_creationHook ? comctl.PropertySheetW(&m_psh) : -1;
    if (g_creationHook) ::UnhookWindowsHookEx(g_creationHook);
    g_creationHook = nullptr;
    g_sheetBeingCreated = nullptr;
    m_psh.ppsp = nullptr;
    m_activeIndex = -1;
    // Normally unbound at WM_NCDESTROY already.
    if (m_hWnd) UnsubclassWindow();
    return result;
}

// Default hands WM_INITDIALOG to the common controls' own procedure, so an override can act before
// or after their set-up.
BOOL CPropertySheet::OnInitDialog() { return static_cast<BOOL>(Default()); }

void CPropertySheet::SetTitle(const wchar_t* title) {
    // An empty or null title clears the kept title, which turns restoring off.
    StringCchCopyW(m_keptTitle, kCaptionChars, title ? title : L"");
    if (m_hWnd) SetWindowText(m_keptTitle);
}

void CPropertySheet::RestoreTitle() {
    if (!m_keptTitle[0] || !IsWindow()) return;
    wchar_t shown[kCaptionChars] = {};
    GetWindowText(shown, kCaptionChars);
    // The window text is set only when it differs, so an unchanged title is not rewritten after
    // every message.
    if (lstrcmpW(shown, m_keptTitle) != 0) SetWindowText(m_keptTitle);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG skips the message map and goes straight to the overridable OnInitDialog.
    if (message == WM_INITDIALOG) return OnInitDialog();
    LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // Checked after the default processing, once the common controls have had their chance to show
    // another page and change the caption.
    if (MayChangePage(message)) RestoreTitle();
    // The kept title is forgotten with the window, so a later DoModal does not restore it unless
    // SetTitle is called again.
    if (message == WM_NCDESTROY) m_keptTitle[0] = L'\0';
    return result;
}
