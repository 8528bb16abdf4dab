// The ready page (position 3): the folder line, the settings-folder choice,
// and the installation run when the user presses Next.
#include <string.h>
#include <windows.h>
#include <commctrl.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "common/path_text.h"
#include "framework/win_app.h"
#include "install/install_request.h"
#include "install/run_install.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "shell/format_table.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"
#include "wizard/wizard_pages.h"

namespace {
// Passed unexpanded as the request's settings folder when the AppData option is chosen.
const wchar_t kAppDataIniFolder[] = L"%APPDATA%\\Glimmora";
const wchar_t kNoticeFace[] = L"Arial";
// Pixel height at 96 DPI; SetInstallingLabelFont scales it, so 144 DPI gives MulDiv(18, 144, 96) =
// 27.
constexpr int kNoticeHeightAt96Dpi = 18;
constexpr size_t kLabelChars = 50;
// State image 1 is the unchecked box.
constexpr UINT kUncheckedImage = 1;
// These buttons are disabled for the whole of RunInstall and enabled again after it, whatever it
// returns.
const int kRunButtons[] = {ID_WIZBACK, ID_WIZNEXT, IDCANCEL};

// The welcome page's target folder without surrounding blanks.
void ReadTargetFolder(HWND welcome, wchar_t* folder) {
    // Without a welcome page the folder stays empty; the folder buffer must hold kPathChars
    // characters.
    folder[0] = L'\0';
    if (welcome) GetDlgItemTextW(welcome, IDC_TARGET_FOLDER, folder, kPathChars);
    TrimSpaces(folder);
}

// Entry i of the selection is 1 for every row of an enabled list whose box
// is not the unchecked one; returns 1 when a row was chosen.
int ReadChosenFormats(HWND list, int* selection) {
    // A disabled list, which is how the associations page shows writing associations switched off,
    // chooses no format and writes nothing into selection.
    if (!list || !IsWindow(list) || !IsWindowEnabled(list)) return 0;
    int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    int chosen = 0;
    for (int row = 0; row < rows && row < AssocSelectionSize; ++row) {
        UINT image = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK)
                                       & LVIS_STATEIMAGEMASK) >> 12;
        if (image != kUncheckedImage) {
            // Only ones are written: the caller clears the selection beforehand, so rows not
            // chosen stay 0.
            selection[row] = 1;
            chosen = 1;
        }
    }
    return chosen;
}
}  // namespace

void SetInstallingLabelFont(CXColorStatic& label, int dpi) {
    label.SetFontFaceAndHeight(kNoticeFace, MulDiv(kNoticeHeightAt96Dpi, dpi, 96), TRUE);
}

void CWizPropertyPage::ReadyDataExchange(CDataExchange* dx) {
    CXColorStatic& label = m_pSheet->m_installingLabel;
    // Binds the sheet's label to the control before its colour, weight and font are set.
    DDX_Control(dx, IDC_INSTALLING_LABEL, label);
    label.SetTextColor(RGB(255, 0, 0), FALSE);
    label.SetBold(TRUE, TRUE);
    SetInstallingLabelFont(label, m_pSheet->GetDpi());
}

void CWizPropertyPage::ReadySetActive() {
    ApplyHeadingFont(IDC_READY_HEADING);

    wchar_t folder[kPathChars] = {};
    CPropertyPage* welcome = m_pSheet->GetPage(kWelcomePosition);
    ReadTargetFolder(welcome ? welcome->m_hWnd : nullptr, folder);
    wchar_t label[kLabelChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_TARGET_FOLDER, label, kLabelChars);
    wchar_t line[kLabelChars + kPathChars + 2] = {};
    // The buffer holds the label, ": ", the folder and the terminator; StringCchPrintfW truncates
    // anything longer.
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s", label, folder);
    ::SetDlgItemTextW(m_hWnd, IDC_FOLDER_LINE, line);

    // Settings go to the AppData folder by default, and before Vista to the installation folder.
    CheckDlgButton(IDC_INI_IN_TARGET, BST_UNCHECKED);
    CheckDlgButton(IDC_INI_IN_APPDATA, BST_CHECKED);
    if (!IsVistaOrLater()) {
        CheckDlgButton(IDC_INI_IN_TARGET, BST_CHECKED);
        CheckDlgButton(IDC_INI_IN_APPDATA, BST_UNCHECKED);
    }
}

LRESULT CWizPropertyPage::ReadyInstall() {
    // When WarnIfViewerRuns reports, the method returns -1 and the installation does not start.
    if (WarnIfViewerRuns()) return -1;

    CPropertyPage* welcomePage = m_pSheet->GetPage(kWelcomePosition);
    CPropertyPage* assocPage = m_pSheet->GetPage(kAssocPosition);
    HWND welcome = welcomePage ? welcomePage->m_hWnd : nullptr;
    HWND assoc = assocPage ? assocPage->m_hWnd : nullptr;

    wchar_t targetFolder[kPathChars] = {};
    AssocSelection associations = {};
    InstallRequest request = {};
    ReadTargetFolder(welcome, targetFolder);
    request.TargetFolder = targetFolder;
    request.StartMenuGroup = Checked(welcome, IDC_START_MENU_GROUP);
    request.DesktopShortcut = Checked(welcome, IDC_DESKTOP_SHORTCUT);
    request.ThumbnailsShortcut = Checked(welcome, IDC_THUMBNAILS_SHORTCUT);
    request.AllUsers = Checked(welcome, IDC_ALL_USERS);
    request.AssocAllUsers = Checked(assoc, IDC_ASSOC_ALL_USERS);
    // Reads the list the associations page built, through the sheet's handle; the result is 0 when
    // the list is disabled or no row is checked.
    request.Associate = ReadChosenFormats(m_pSheet->m_hAssocList, associations);
    request.Associations = associations;
    // An empty string is passed when the installation-folder option is chosen instead.
    request.IniFolder = Checked(m_hWnd, IDC_INI_IN_APPDATA) ? kAppDataIniFolder : L"";
    request.Silent = 0;
    request.Caption = m_pSheet->m_title;

    m_pSheet->m_installingLabel.ShowWindow(SW_SHOW);
    m_pSheet->m_installingLabel.UpdateWindow();
    for (int id : kRunButtons) EnableSheetButton(id, FALSE);
    int installed = RunInstall(&request, nullptr, m_pSheet->m_installedFolder);
    // The notice is for the time of the run only, whatever its outcome.
    m_pSheet->m_installingLabel.ShowWindow(SW_HIDE);
    for (int id : kRunButtons) EnableSheetButton(id, TRUE);

    // A failed run yields the welcome page's template ID, or -1 when that page is missing; a
    // successful run yields 0.
    if (!installed) return welcomePage ? static_cast<LRESULT>(welcomePage->GetTemplateId()) : -1;
    return 0;
}
