// The application object: start-up hardening and the choice between the
// wizard and the silent road.
#pragma once
#include <windows.h>

#include "framework/win_app.h"

class TheApp : public CWinApp {
public:
    TheApp();
    ~TheApp() override;
    BOOL InitInstance() override;

    LOGFONTW m_lfHeading;

private:
    // The wizard road: heading font, the five pages, the modal sheet.
    void RunWizard();
};

// Calls SetThemeAppProperties(3) from UxTheme.dll, loaded by full path from
// the system directory the first time it is needed.
void ApplyThemeProperties();
