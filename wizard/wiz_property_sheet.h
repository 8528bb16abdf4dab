// The wizard window: one property sheet in wizard mode holding the five
// pages. It owns what the pages share, asks before the user leaves the
// wizard early, and carries out the finish page's actions when the user
// leaves the last page.
#pragma once
#include <stddef.h>
#include <windows.h>

#include "common/path_text.h"
#include "controls/color_static.h"
#include "framework/font.h"
#include "framework/property_sheet.h"
#include "wizard/wizard_choices.h"

class CWizPropertyPage;

constexpr size_t kTitleChars = 260;

// The caption that the one sheet is built with, in its property-sheet
// header; once its window exists, its title is kSetupTitle (m_title).
constexpr const wchar_t kSheetCaption[] = L"Glimmora Setup";

// The address of the FAQ web page that the finish page offers.
extern const wchar_t kFaqUrl[];

class CWizPropertySheet : public CPropertySheet {
public:
    CWizPropertySheet(const wchar_t* caption, CWnd* parent, UINT selectPage);
    ~CWizPropertySheet() override;

    // Adds the page and stores the sheet in it.
    void AddWizardPage(CWizPropertyPage* page);
    // Looks for the viewer's main window up to five times, 500 ms apart,
    // and brings it to the foreground; TRUE when found.
    BOOL ActivateViewerWindow();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    // An installation run under way: from BeginRun until EndRun the sheet
    // cannot be closed. While the run still waits for another setup's run,
    // the close box, Alt+F4, Escape and Cancel ask the leave question once;
    // yes gives the run up before it has made anything, and the wizard then
    // ends. Once the run installs (RunInstalling), they do nothing.
    void BeginRun();
    void RunInstalling();
    void EndRun();
    BOOL RunUnderWay() const { return m_runPhase != RunPhase::kNone; }
    // The user chose to leave while the run waited: the run gives up.
    BOOL RunGivenUp() const { return m_runPhase != RunPhase::kNone && m_leaveWhileWaiting; }
    // Ends the wizard without asking, after a run was given up.
    void LeaveAfterGivenUpRun();

    // The DPI the sheet and its pages are laid out for.
    int GetDpi() const { return m_dpi; }
    // On every activation of a page: a page made after a change of scale
    // is laid out anew for the sheet's DPI and sized like the others, and
    // its logo is the one drawn for that DPI.
    void FitPageToScale(CWizPropertyPage* page);

    // What the user chose on the pages (wizard_choices.h).
    WizardChoices m_choices;
    CFont m_headingFont;
    wchar_t m_title[kTitleChars];
    // The folder of the last successful installation run, for the finish
    // page's start of the viewer.
    wchar_t m_installedFolder[kPathChars];

protected:
    void OnSysCommand(UINT id, LPARAM lParam);
    LRESULT OnClose(WPARAM wParam, LPARAM lParam);
    // The sheet moved to a monitor of another scale: fonts, layout and logo
    // follow, and the sheet takes the rectangle the system suggests.
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Rectangles of the window's controls scaled, and their fonts replaced
    // by the ones of the sheet's DPI; page is the page whose window it is
    // (null: the sheet's own), oldHeading the heading font being replaced
    // (null: none).
    void ScaleWindowContents(HWND window, CWizPropertyPage* page, int fromDpi, int toDpi, HFONT oldHeading);
    // The pages' font at the sheet's DPI: the pages' template font scaled
    // (ScaledFont), made once for each DPI the sheet takes.
    HFONT DialogFont();
    // Puts the logo of the sheet's DPI into the window's image statics
    // (loading it, and moving every other page to it, when the DPI asks for
    // another one).
    void ApplyLogo(HWND window);
    // The window's image statics show m_logo; previous is the sheet's own
    // image being replaced (not deleted here), or null.
    void ShowLogoIn(HWND window, HBITMAP previous);

    // The leave question; returns the button the user chose.
    int AskToLeave();
    // A way out of the wizard tried while a run is under way: TRUE when it
    // was dealt with here (asked, or ignored) and must go no further.
    BOOL HoldDuringRun();
    void RunFinishActions();

    // The user confirmed leaving through the close command.
    BOOL m_leaveConfirmed;
    enum class RunPhase { kNone, kWaiting, kInstalling };
    RunPhase m_runPhase;
    // Yes to the leave question while the run waited.
    BOOL m_leaveWhileWaiting;
    // The leave question of a waiting run is open.
    BOOL m_askingToLeave;
    int m_dpi;
    // The pages' template font as the first page was made with it, and the
    // DPI of that page.
    LOGFONTW m_templateFont;
    int m_templateFontDpi;
    // The pages' font at m_dpi (made once the sheet lays out its own).
    CFont m_dialogFont;
    int m_dialogFontDpi;
    // The font m_dialogFont replaced, while controls may still show it.
    CFont m_retiredDialogFont;
    // The logo bitmap of m_dpi, shown by every page's logo.
    HBITMAP m_logo;
    UINT m_logoId;
};

// The ready page's notice in its font for the DPI: Arial, bold, 18 pixels
// high at 96 DPI.
void SetInstallingLabelFont(CXColorStatic& label, int dpi);
