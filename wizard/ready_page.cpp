// The ready page (position 3): the folder line, the settings-folder choice,
// and the installation run when the user presses Next.
#include <string.h>
#include <windows.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "common/path_text.h"
#include "framework/win_app.h"
#include "install/install_request.h"
#include "install/run_install.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"
#include "wizard/wizard_feedback.h"
#include "wizard/wizard_pages.h"

namespace {
const wchar_t kNoticeFace[] = L"Arial";
constexpr int kNoticeHeightAt96Dpi = 18;
constexpr size_t kLabelChars = 50;
const int kRunButtons[] = {ID_WIZBACK, ID_WIZNEXT, IDCANCEL};
}  // namespace

void SetInstallingLabelFont(CXColorStatic& label, int dpi) {
    label.SetFontFaceAndHeight(kNoticeFace, MulDiv(kNoticeHeightAt96Dpi, dpi, 96), TRUE);
}

void CWizPropertyPage::ReadyDataExchange(CDataExchange* dx) {
    CXColorStatic& label = m_installingLabel;
    DDX_Control(dx, IDC_INSTALLING_LABEL, label);
    label.SetTextColor(RGB(255, 0, 0), FALSE);
    label.SetBold(TRUE, TRUE);
    SetInstallingLabelFont(label, m_pSheet->GetDpi());
}

void CWizPropertyPage::ReadySetActive() {
    ApplyHeadingFont(IDC_READY_HEADING);

    const WizardChoices& choices = m_pSheet->m_choices;
    wchar_t folder[kPathChars] = {};
    StringCchCopyW(folder, kPathChars, choices.TargetFolder);
    TrimSpaces(folder);
    wchar_t label[kLabelChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_TARGET_FOLDER, label, kLabelChars);
    wchar_t line[kLabelChars + kPathChars + 2] = {};
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s", label, folder);
    ::SetDlgItemTextW(m_hWnd, IDC_FOLDER_LINE, line);

    ::CheckRadioButton(m_hWnd, IDC_INI_IN_TARGET, IDC_INI_IN_APPDATA,
                       choices.SettingsInAppData ? IDC_INI_IN_APPDATA : IDC_INI_IN_TARGET);
}

void CWizPropertyPage::ReadyLeave() {
    m_pSheet->m_choices.SettingsInAppData = Checked(m_hWnd, IDC_INI_IN_APPDATA);
}

LRESULT CWizPropertyPage::ReadyInstall() {
    if (WarnIfViewerRuns()) return -1;

    // The request of the choices alone, this page's included.
    ReadyLeave();
    ChoicesRequestBuffers buffers;
    InstallRequest request;
    BuildChoicesRequest(&m_pSheet->m_choices, &buffers, &request);

    m_installingLabel.ShowWindow(SW_SHOW);
    m_installingLabel.UpdateWindow();
    for (int id : kRunButtons) EnableSheetButton(id, FALSE);
    int result;
    bool leave;
    {
        WizardFeedback feedback(m_pSheet);
        result = RunInstall(&request, &feedback, nullptr, m_pSheet->m_installedFolder);
        // Leaving was chosen while the run waited, and nothing was installed.
        leave = result != kRunInstalled && m_pSheet->RunGivenUp();
    }
    // The notice is for the time of the run only, whatever its outcome.
    m_installingLabel.ShowWindow(SW_HIDE);
    for (int id : kRunButtons) EnableSheetButton(id, TRUE);

    if (leave) {
        m_pSheet->LeaveAfterGivenUpRun();
        return -1;
    }
    if (result == kRunInstalled) return 0;
    CPropertyPage* welcomePage = m_pSheet->GetPage(kWelcomePosition);
    return welcomePage ? static_cast<LRESULT>(welcomePage->GetTemplateId()) : -1;
}
