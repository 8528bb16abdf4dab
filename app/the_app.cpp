/*
 * Defines the application object and the global wizard sheet, and picks the road at start-up.
 * InitInstance hardens DLL loading and sets up theming and common controls. Without "/silent" it
 * runs the modal wizard; otherwise it redirects the log, refuses while the viewer's window exists,
 * and installs. It returns FALSE on every path, with the outcome in the exit code.
 */
#include "app/the_app.h"

#include <string.h>
#include <wchar.h>
#include <strsafe.h>

#include "app/silent_command_line.h"
#include "common/load_string.h"
#include "common/system_library.h"
#include "framework/comctl32_loader.h"
#include "framework/win_app.h"
#include "install/install_log.h"
#include "product/exit_codes.h"
#include "product/product.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"
#include "wizard/wizard_pages.h"

namespace {
const wchar_t kHeadingFace[] = L"Arial";
constexpr int kHeadingHeightAt96Dpi = 18;
}  // namespace

TheApp theApp;
CWizPropertySheet theSheet(kSheetCaption, nullptr, 0);

TheApp::TheApp() { memset(&m_lfHeading, 0, sizeof(m_lfHeading)); }

TheApp::~TheApp() = default;

BOOL TheApp::InitInstance() {
    HardenDllSearchPath();
    ApplyThemeProperties();

    LoadedInitCommonControlsEx(0xFF);

    // A plain substring test: "/silent" anywhere in the command line selects the silent road.
    if (!wcsstr(GetCommandLineW(), L"/silent")) {
        RunWizard();
        return FALSE;
    }

    // Every entry of this run, the refusal below included, goes to the log
    // that the command line names.
    ApplyLogOption(GetCommandLineW());
    if (FindWindowW(kViewerWindowClass, nullptr)) {
        wchar_t message[260] = {};
        LoadResourceString(AfxGetResourceHandle(), IDS_VIEWER_RUNNING, message, 260);
        AppendInstallLog(message);
        SetExitCode(kSetupViewerRunning);
        return FALSE;
    }
    SetExitCode(RunSilentInstall());
    return FALSE;
}

void TheApp::RunWizard() {
    memset(&m_lfHeading, 0, sizeof(m_lfHeading));
    // Scales the 18-pixel heading for the display: at 144 DPI, MulDiv(18, 144, 96) gives 27.
    m_lfHeading.lfHeight = MulDiv(kHeadingHeightAt96Dpi, WindowDpi(nullptr), 96);
    m_lfHeading.lfWeight = FW_BOLD;
    m_lfHeading.lfQuality = ANTIALIASED_QUALITY;
    StringCchCopyW(m_lfHeading.lfFaceName, LF_FACESIZE, kHeadingFace);
    theSheet.m_headingFont.Attach(CreateFontIndirectW(&m_lfHeading));

    // Destroyed in reverse order when the array goes out of scope.
    CWizPropertyPage pages[kWizardPageCount];
    for (int i = 0; i < kWizardPageCount; ++i) {
        pages[i].Construct(kWizardPages[i].templateId, 0);
        theSheet.AddWizardPage(&pages[i]);
    }
    m_pMainWnd = &theSheet;
    ApplyThemeProperties();
    // Blocks until the wizard closes; the pages array must outlive this call because the sheet
    // holds pointers to it.
    theSheet.DoModal();
}
