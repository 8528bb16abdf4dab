// The finish page (position 4): what the sheet does when the user leaves.
#include "common/load_string.h"
#include "common/windows_version.h"
#include "framework/win_app.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/uninstall_hint.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"
#include "wizard/wizard_pages.h"

namespace {
constexpr size_t kButtonTextChars = 260;
constexpr size_t kHintChars = 260;

// Where there is no start-menu group with an uninstall link, the hint names
// the place where Windows lists the installed programs instead. groupMade:
// the run made the group (its box on the welcome page).
void ShowUninstallHint(HWND page, bool groupMade) {
    int id = UninstallHintStringId(ReportedWindowsVersion(), SystemMajorVersion(), groupMade);
    if (!id) return;
    wchar_t hint[kHintChars] = {};
    LoadResourceString(AfxGetResourceHandle(), id, hint, kHintChars);
    if (hint[0]) SetDlgItemTextW(page, IDC_UNINSTALL_HINT, hint);
}
}  // namespace

void CWizPropertyPage::FinishSetActive() {
    ApplyHeadingFont(IDC_FINISH_HEADING);
    CPropertyPage* welcome = m_pSheet->GetPage(kWelcomePosition);
    ShowUninstallHint(m_hWnd, Checked(welcome ? welcome->m_hWnd : nullptr, IDC_START_MENU_GROUP) != 0);
    CheckDlgButton(IDC_SHOW_FAQ, BST_CHECKED);
    CheckDlgButton(IDC_START_VIEWER, BST_CHECKED);
    wchar_t finishText[kButtonTextChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_FINISH_TEXT, finishText, kButtonTextChars);
    SetSheetButtonText(IDCANCEL, finishText);
    EnableSheetButton(ID_WIZBACK, FALSE);
    EnableSheetButton(ID_WIZNEXT, FALSE);
    // Enter ends the wizard as "Fertig stellen" does: Next, the default
    // until now, is disabled here.
    MakeSheetButtonDefault(IDCANCEL);
}
