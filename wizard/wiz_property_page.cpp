/*
 * One page class serves every wizard page: each override looks up the active position's entry
 * through WizardPageAt and calls its member-function pointer, while navigation skips pages whose
 * m_included is FALSE. The helpers reach the sheet's buttons, fonts and title through m_pSheet,
 * which the sheet's AddWizardPage sets and every helper but ActivePosition uses unchecked.
 */
#include "wizard/wiz_property_page.h"

#include "common/load_string.h"
#include "common/windows_version.h"
#include "framework/win_app.h"
#include "product/product.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_sheet.h"
#include "wizard/wizard_pages.h"

namespace {
constexpr size_t kMessageChars = 1024;
}  // namespace

// One map for every page: an entry fires on whichever page has the control.
BEGIN_MESSAGE_MAP(CWizPropertyPage, CPropertyPage)
    ON_BN_CLICKED(IDC_BROWSE_FOLDER, OnBrowseFolder)
    ON_BN_CLICKED(IDC_DESKTOP_SHORTCUT, OnShortcutOptionClicked)
    ON_BN_CLICKED(IDC_THUMBNAILS_SHORTCUT, OnShortcutOptionClicked)
    ON_BN_CLICKED(IDC_START_MENU_GROUP, OnShortcutOptionClicked)
    ON_BN_CLICKED(IDC_NO_SHORTCUTS, OnNoShortcuts)
    ON_BN_CLICKED(IDC_WRITE_ASSOC, OnWriteAssocClicked)
    ON_BN_CLICKED(IDC_CHECK_ALL_FORMATS, OnCheckAllFormats)
    ON_BN_CLICKED(IDC_UNCHECK_ALL_FORMATS, OnUncheckAllFormats)
    ON_BN_CLICKED(IDC_IMAGES_ONLY, OnImagesOnly)
    ON_BN_CLICKED(IDC_INI_BROWSE, OnBrowseFolder)
END_MESSAGE_MAP()

CWizPropertyPage::CWizPropertyPage()
    : m_firstActivation(TRUE),
      m_savedListBkColor(0),
      m_savedListTextColor(static_cast<COLORREF>(-1)),
      m_included(TRUE),
      m_pSheet(nullptr),
      m_layoutDpi(0) {}

// A null page gives 0 without asking any window.
int Checked(HWND page, int id) { return page && IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0; }

BOOL IsVistaOrLater() { return ClassifyWindowsVersion().isVistaOrLater ? TRUE : FALSE; }

int CWizPropertyPage::ActivePosition() const { return m_pSheet ? m_pSheet->GetActiveIndex() : -1; }

void CWizPropertyPage::EnableSheetButton(int id, BOOL enable) {
    HWND button = m_pSheet->GetDlgItem(id);
    // A button the sheet does not have is skipped.
    if (button) ::EnableWindow(button, enable);
}

void CWizPropertyPage::SetSheetButtonText(int id, const wchar_t* text) {
    ::SetDlgItemTextW(m_pSheet->m_hWnd, id, text);
}

void CWizPropertyPage::MakeSheetButtonDefault(int id) {
    m_pSheet->SendMessage(DM_SETDEFID, static_cast<WPARAM>(id));
}

void CWizPropertyPage::MakeNextTheDefault() {
    MakeSheetButtonDefault(ID_WIZNEXT);
    // Disabling the focused Back button (the welcome page) leaves no focus,
    // and Enter then finds nothing; the focus goes to Next instead. The
    // sheet that is still being set up places its first focus itself.
    if (!::IsWindowVisible(m_pSheet->m_hWnd)) return;
    HWND focus = ::GetFocus();
    // Only when no enabled control inside the sheet holds the focus; a TRUE lParam makes
    // WM_NEXTDLGCTL focus the window given in wParam.
    if (!focus || !::IsWindowEnabled(focus) || !::IsChild(m_pSheet->m_hWnd, focus)) {
        HWND next = m_pSheet->GetDlgItem(ID_WIZNEXT);
        if (next && ::IsWindowEnabled(next))
            m_pSheet->SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    }
}

void CWizPropertyPage::ApplyHeadingFont(int headingId) {
    ::SendDlgItemMessageW(m_hWnd, headingId, WM_SETFONT,
                          reinterpret_cast<WPARAM>(m_pSheet->m_headingFont.GetSafeHandle()), TRUE);
}

int CWizPropertyPage::ShowMessage(int stringId, UINT type) {
    wchar_t text[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), stringId, text, kMessageChars);
    return ::MessageBoxW(m_pSheet->m_hWnd, text, m_pSheet->m_title, type);
}

BOOL CWizPropertyPage::WarnIfViewerRuns() {
    // Only a top-level window of the viewer's class counts; its title is not checked.
    if (!FindWindowW(kViewerWindowClass, nullptr)) return FALSE;
    ShowMessage(IDS_VIEWER_RUNNING, MB_ICONWARNING);
    return TRUE;
}

void CWizPropertyPage::DoDataExchange(CDataExchange* dx) {
    const WizardPage* page = WizardPageAt(ActivePosition());
    // Pages without a data-exchange branch bind no controls.
    if (page && page->dataExchange) (this->*page->dataExchange)(dx);
}

BOOL CWizPropertyPage::OnSetActive() {
    // Scaling and sizing come before the branch, so the branch finds the page laid out for the
    // sheet's DPI.
    m_pSheet->FitPageToScale(this);
    const WizardPage* page = WizardPageAt(ActivePosition());
    // Only dataExchange and wizardNext are tested for null; every table entry must supply
    // setActive.
    if (page) (this->*page->setActive)();
    if (page && page->nextIsDefault) MakeNextTheDefault();
    return CPropertyPage::OnSetActive();
}

LRESULT CWizPropertyPage::OnWizardNext() {
    // Before any check, so that Back is enabled even when the page stays.
    EnableSheetButton(ID_WIZBACK, TRUE);
    const WizardPage* page = WizardPageAt(ActivePosition());
    if (page && page->wizardNext) {
        // A nonzero result (-1 to stay, or a template id to jump to) replaces the normal step; 0
        // moves on to the neighbour.
        LRESULT result = (this->*page->wizardNext)();
        if (result) return result;
    }
    return GetNeighbourPageId(TRUE);
}

LRESULT CWizPropertyPage::OnWizardBack() { return GetNeighbourPageId(FALSE); }

LRESULT CWizPropertyPage::GetNeighbourPageId(BOOL forward) {
    int step = forward ? 1 : -1;
    int candidate = ActivePosition() + step;
    int count = m_pSheet->GetPageCount();
    while (candidate >= 0 && candidate < count) {
        CWizPropertyPage* page = static_cast<CWizPropertyPage*>(m_pSheet->GetPage(candidate));
        // Advanced before the test; example: active 1 forward, page 2 excluded, page 3 included
        // returns page 3's template id, and running past either end gives -1.
        candidate += step;
        if (page->m_included) return page->GetTemplateId();
    }
    return -1;
}
