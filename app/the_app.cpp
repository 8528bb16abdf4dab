#include "app/the_app.h"

#include <string.h>
#include <wchar.h>
#include <commctrl.h>

#include "app/product.h"
#include "app/silent_command_line.h"
#include "install/install_log.h"
#include "install/load_string.h"
#include "res/resource_ids.h"

TheApp theApp;

TheApp::TheApp() { memset(&m_lfHeading, 0, sizeof(m_lfHeading)); }

TheApp::~TheApp() = default;

BOOL TheApp::InitInstance() {
    HardenDllSearchPath();
    ApplyThemeProperties();

    INITCOMMONCONTROLSEX controls = {8, 0xFF};
    InitCommonControlsEx(&controls);

    if (!wcsstr(GetCommandLineW(), L"/silent")) {
        // The wizard road comes with the wizard pages.
        return FALSE;
    }

    if (FindWindowW(kViewerWindowClass, nullptr)) {
        wchar_t message[260] = {};
        LoadResourceString(IDS_VIEWER_RUNNING, message, 260);
        AppendInstallLog(message);
        SetExitCode(IDS_VIEWER_RUNNING);
        return FALSE;
    }
    SetExitCode(RunSilentInstall());
    return FALSE;
}
