#include "wizard/wiz_property_sheet.h"

#include <wchar.h>
#include <shellapi.h>
#include <strsafe.h>

#include "app/product.h"
#include "install/load_string.h"
#include "install/path_helpers.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_page.h"

const wchar_t kFaqUrl[] = L"https://www.glimmora.example/faq/";

namespace {
constexpr int kViewerSearchAttempts = 5;
constexpr DWORD kViewerSearchPauseMs = 500;
constexpr DWORD kViewerStartPauseMs = 50;
constexpr size_t kButtonTextChars = 260;
}  // namespace

BEGIN_MESSAGE_MAP(CWizPropertySheet, CPropertySheet)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CWizPropertySheet::CWizPropertySheet(const wchar_t* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage),
      m_hAssocList(nullptr),
      m_title{},
      m_installedFolder{},
      m_leaveConfirmed(FALSE) {
    m_psh.dwFlags |= PSH_WIZARD;
}

void CWizPropertySheet::AddWizardPage(CWizPropertyPage* page) {
    AddPage(page);
    page->m_pSheet = this;
}

BOOL CWizPropertySheet::OnInitDialog() {
    // First: the welcome page, activated inside the base set-up, may already
    // show a message box with this caption.
    StringCchCopyW(m_title, kTitleChars, kSetupTitle);
    BOOL result = CPropertySheet::OnInitDialog();
    wchar_t cancelText[kButtonTextChars] = {};
    LoadResourceString(IDS_CANCEL_TEXT, cancelText, kButtonTextChars);
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, cancelText);
    SetTitle(m_title);
    return result;
}

int CWizPropertySheet::AskToLeave() {
    wchar_t question[kButtonTextChars] = {};
    LoadResourceString(IDS_LEAVE_QUESTION, question, kButtonTextChars);
    return MessageBox(question, m_title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

BOOL CWizPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDCANCEL) {
        if (m_leaveConfirmed) {
            // The close command was confirmed already and arrives here.
            m_leaveConfirmed = FALSE;
        } else if (GetActiveIndex() != kFinishPosition) {
            // Only yes leaves: Escape in the question answers IDCANCEL on
            // some systems, and that must keep the wizard as well.
            if (AskToLeave() != IDYES) return TRUE;
        } else {
            RunFinishActions();
        }
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

void CWizPropertySheet::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == SC_CLOSE && GetActiveIndex() != kFinishPosition) {
        if (AskToLeave() != IDYES) return;
        // The standard processing of the close command posts IDCANCEL
        // (when the Cancel button is enabled), which must not ask again.
        HWND cancel = GetDlgItem(IDCANCEL);
        m_leaveConfirmed = cancel && ::IsWindowEnabled(cancel);
    }
    CPropertySheet::OnSysCommand(id, lParam);
}

int BuildViewerPath(const wchar_t* folder, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return 0;
    out[0] = L'\0';
    size_t len = wcslen(folder);
    bool needsSeparator = len == 0 || folder[len - 1] != L'\\';
    if (FAILED(StringCchPrintfW(out, outChars, L"%s%s%s", folder, needsSeparator ? L"\\" : L"",
                                kViewerExeName))) {
        out[0] = L'\0';
        return 0;
    }
    return 1;
}

void CWizPropertySheet::RunFinishActions() {
    CPropertyPage* finish = GetPage(kFinishPosition);
    if (!finish || !finish->m_hWnd) return;

    if (finish->IsDlgButtonChecked(IDC_SHOW_FAQ))
        ShellExecuteW(GetDesktopWindow(), L"open", kFaqUrl, nullptr, L"", SW_SHOW);

    // The viewer lies in the folder that the run resolved and installed
    // into, whatever the welcome page's field holds.
    if (finish->IsDlgButtonChecked(IDC_START_VIEWER) && m_installedFolder[0]) {
        wchar_t viewer[kPathChars] = {};
        // A folder too long for the viewer's path starts nothing.
        if (BuildViewerPath(m_installedFolder, viewer, kPathChars)) {
            ShellExecuteW(GetActiveWindow(), L"open", viewer, L"", nullptr, SW_SHOW);
            Sleep(kViewerStartPauseMs);
            ActivateViewerWindow();
        }
    }
}

BOOL CWizPropertySheet::ActivateViewerWindow() {
    for (int attempt = 0; attempt < kViewerSearchAttempts; ++attempt) {
        HWND viewer = FindWindowExW(nullptr, nullptr, kViewerWindowClass, nullptr);
        if (viewer) {
            SetForegroundWindow(viewer);
            return TRUE;
        }
        Sleep(kViewerSearchPauseMs);
    }
    return FALSE;
}
