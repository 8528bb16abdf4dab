// The wizard window: one property sheet in wizard mode holding the five
// pages. It owns what the pages share, asks before the user leaves the
// wizard early, and carries out the finish page's actions when the user
// leaves the last page.
#pragma once
#include <stddef.h>
#include <windows.h>

#include "controls/color_static.h"
#include "controls/hyperlink.h"
#include "controls/notes_view.h"
#include "framework/font.h"
#include "framework/property_sheet.h"
#include "install/path_helpers.h"

class CWizPropertyPage;

// Positions of the pages in the sheet.
enum WizardPosition {
    kWelcomePosition = 0,
    kWhatsNewPosition = 1,
    kAssocPosition = 2,
    kReadyPosition = 3,
    kFinishPosition = 4,
};

constexpr size_t kTitleChars = 260;

// The address of the FAQ web page that the finish page offers.
extern const wchar_t kFaqUrl[];

class CWizPropertySheet : public CPropertySheet {
public:
    CWizPropertySheet(const wchar_t* caption, CWnd* parent, UINT selectPage);

    // Adds the page and stores the sheet in it.
    void AddWizardPage(CWizPropertyPage* page);
    // Looks for the viewer's main window up to five times, 500 ms apart,
    // and brings it to the foreground; TRUE when found.
    BOOL ActivateViewerWindow();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    CFont m_headingFont;
    HWND m_hAssocList;
    CHyperLink m_eulaLink;
    CXColorStatic m_installingLabel;
    CNotesView m_whatsNewText;
    wchar_t m_title[kTitleChars];
    // The folder of the last successful installation run, for the finish
    // page's start of the viewer.
    wchar_t m_installedFolder[kPathChars];

protected:
    void OnSysCommand(UINT id, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The leave question; returns the button the user chose.
    int AskToLeave();
    void RunFinishActions();

    // The user confirmed leaving through the close command.
    BOOL m_leaveConfirmed;
};

// The viewer's path in the folder: the folder, a backslash unless it ends
// in one, and "glimmora32.exe", into out (outChars). Returns 1, or 0 with an
// empty out when it does not fit.
int BuildViewerPath(const wchar_t* folder, wchar_t* out, size_t outChars);
