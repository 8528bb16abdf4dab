/*
 * Connects a CPropertyPage object to the page window that the common controls create from its
 * PROPSHEETPAGEW. FillPageHeader stores the object pointer in the header's lParam; PageDlgProc
 * takes it back at WM_INITDIALOG, binds the window with Attach, and from then on finds the object
 * through FromHandlePermanent. Notifications from the parent sheet go through HandleNotify to the
 * virtual handlers, whose BOOL answers are turned into the values the sheet reads from
 * DWLP_MSGRESULT; other messages go to the message map. An owner sheet, when set, is told of each
 * page being created or activated, so it can track the active index.
 */
#include "framework/property_page.h"

#include "framework/property_sheet.h"
#include "framework/win_app.h"

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // An already bound control is left alone, so repeated UpdateData calls subclass each control
    // only once.
    if (control.m_hWnd) return;
    HWND item = dx->m_pDlgWnd->GetDlgItem(id);
    // An id with no control in the page leaves the control unbound without any error.
    if (item) control.SubclassWindow(item);
}

CPropertyPage::CPropertyPage()
    : m_templateId(0), m_captionId(0), m_firstSetActive(TRUE), m_ownerSheet(nullptr) {}

void CPropertyPage::Construct(UINT templateId, UINT captionId) {
    m_templateId = templateId;
    m_captionId = captionId;
}

// Always TRUE: nothing in the exchange reports a failed validation.
BOOL CPropertyPage::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CPropertyPage::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnSetActive() {
    // The first activation follows OnInitDialog, which has just run the exchange, so only later
    // activations refresh the controls.
    if (m_firstSetActive) m_firstSetActive = FALSE;
    else UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return TRUE; }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::FillPageHeader(PROPSHEETPAGEW* header) {
    ZeroMemory(header, sizeof(*header));
    header->dwSize = sizeof(*header);
    // PSP_USETITLE is set only with a caption id; the title is then a resource id loaded from
    // hInstance.
    header->dwFlags = PSP_DEFAULT | (m_captionId ? PSP_USETITLE : 0);
    header->hInstance = AfxGetResourceHandle();
    header->pszTemplate = MAKEINTRESOURCEW(m_templateId);
    header->pszTitle = m_captionId ? MAKEINTRESOURCEW(m_captionId) : nullptr;
    header->pfnDlgProc = &PageDlgProc;
    // PageDlgProc reads this pointer back at WM_INITDIALOG, so the object must outlive the page
    // window.
    header->lParam = reinterpret_cast<LPARAM>(this);
}

INT_PTR CPropertyPage::HandleNotify(const NMHDR* header) {
    LRESULT result = 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        if (m_ownerSheet) m_ownerSheet->NotePageShowing(this);
        result = OnSetActive() ? 0 : -1;
        break;
    // Page handlers return TRUE to allow; the sheet expects TRUE here to keep the page, cancel the
    // cancel, or stop the finish, hence the inversion.
    case PSN_KILLACTIVE: result = OnKillActive() ? FALSE : TRUE; break;
    case PSN_QUERYCANCEL: result = OnQueryCancel() ? FALSE : TRUE; break;
    case PSN_WIZBACK: result = OnWizardBack(); break;
    case PSN_WIZNEXT: result = OnWizardNext(); break;
    case PSN_WIZFINISH: result = OnWizardFinish() ? FALSE : TRUE; break;
    // Other notifications return FALSE so the dialog manager applies its default handling.
    default: return FALSE;
    }
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CALLBACK CPropertyPage::PageDlgProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // For a property page, WM_INITDIALOG's lParam points to the page's PROPSHEETPAGEW, whose
        // lParam holds the object set in FillPageHeader.
        const PROPSHEETPAGEW* header = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        CPropertyPage* page = reinterpret_cast<CPropertyPage*>(header->lParam);
        page->Attach(window);
        // The page being created is the one the sheet is about to show.
        if (page->m_ownerSheet) page->m_ownerSheet->NotePageShowing(page);
        return page->OnInitDialog();
    }
    CPropertyPage* page = static_cast<CPropertyPage*>(FromHandlePermanent(window));
    // Messages that arrive before WM_INITDIALOG find no bound object and get default dialog
    // handling.
    if (!page) return FALSE;
    if (message == WM_NCDESTROY) {
        // Detach only: nothing was subclassed, so no procedure needs restoring, and PostNcDestroy
        // is not called here.
        page->Detach();
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only notifications sent by the sheet are handled as page notifications; those from the
        // page's own controls go on to the message map.
        if (header->hwndFrom == ::GetParent(window)) return page->HandleNotify(header);
    }
    LRESULT result = 0;
    // FALSE lets the dialog manager process messages that no map entry handled.
    if (!page->OnWndMsg(message, wParam, lParam, &result)) return FALSE;
    // Dialog procedures return these results directly; all others go
    // through DWLP_MSGRESULT.
    if ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
        message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
        message == WM_QUERYDRAGICON)
        return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}
