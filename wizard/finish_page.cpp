// The finish page (position 4): what the sheet does when the user leaves.
#include "install/load_string.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"

namespace {
constexpr size_t kButtonTextChars = 260;
}  // namespace

void CWizPropertyPage::FinishSetActive() {
    ApplyHeadingFont(IDC_FINISH_HEADING);
    CheckDlgButton(IDC_SHOW_FAQ, BST_CHECKED);
    CheckDlgButton(IDC_START_VIEWER, BST_CHECKED);
    wchar_t finishText[kButtonTextChars] = {};
    LoadResourceString(IDS_FINISH_TEXT, finishText, kButtonTextChars);
    SetSheetButtonText(IDCANCEL, finishText);
    EnableSheetButton(ID_WIZBACK, FALSE);
    EnableSheetButton(ID_WIZNEXT, FALSE);
}
