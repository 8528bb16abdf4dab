// The one page class of the wizard. All five pages are objects of it, made
// from different dialog templates; every operation asks the sheet which
// position is active and runs that page's branch from the page table
// (wizard_pages.h).
#pragma once
#include <windows.h>

#include "controls/color_static.h"
#include "controls/hyperlink.h"
#include "controls/notes_view.h"
#include "framework/property_page.h"

class CWizPropertySheet;

class CWizPropertyPage : public CPropertyPage {
public:
    CWizPropertyPage();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnSetActive() override;
    // Writes the page's controls back into the sheet's choices.
    BOOL OnKillActive() override;
    // No way out of the wizard while an installation run is under way.
    BOOL OnQueryCancel() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    // The template id of the nearest included page in the direction (TRUE
    // forward), or -1 when there is none.
    virtual LRESULT GetNeighbourPageId(BOOL forward);

    BOOL m_firstActivation;
    COLORREF m_savedListBkColor;
    COLORREF m_savedListTextColor;
    BOOL m_included;
    CWizPropertySheet* m_pSheet;
    // The DPI the page's controls are laid out for; 0 until the page has
    // its window.
    int m_layoutDpi;

    // The page's own custom controls, each bound on the page that has it:
    // the licence link (welcome page), the notes (what's new page), the
    // format list (associations page; null until the page is first shown)
    // and the notice shown while the installation runs (ready page).
    CHyperLink m_eulaLink;
    CNotesView m_whatsNewText;
    HWND m_hAssocList;
    CXColorStatic m_installingLabel;

protected:
    void OnBrowseFolder();
    void OnShortcutOptionClicked();
    void OnNoShortcuts();
    void OnWriteAssocClicked();
    void OnCheckAllFormats();
    void OnUncheckAllFormats();
    void OnImagesOnly();

    DECLARE_MESSAGE_MAP()

public:
    // The branches of the pages, reached through the page table
    // (wizard_pages.h); each runs only while its page is the active one.
    // welcome_page.cpp, whats_new_page.cpp, assoc_page.cpp, ready_page.cpp,
    // finish_page.cpp.
    void WelcomeDataExchange(CDataExchange* dx);
    void WelcomeSetActive();
    void WelcomeLeave();
    // -1 (after telling why) when the target folder is refused, else 0.
    LRESULT WelcomeCheckFolder();
    void WhatsNewDataExchange(CDataExchange* dx);
    void WhatsNewSetActive();
    void AssocSetActive();
    void AssocLeave();
    void ReadyDataExchange(CDataExchange* dx);
    void ReadySetActive();
    void ReadyLeave();
    // -1 when the viewer runs, the welcome page's template id when the run
    // failed, 0 when it installed.
    LRESULT ReadyInstall();
    void FinishSetActive();

private:
    int ActivePosition() const;
    void EnableSheetButton(int id, BOOL enable);
    void SetSheetButtonText(int id, const wchar_t* text);
    // Makes the sheet's button the one that Enter presses wherever the focus
    // is not on another push button.
    void MakeSheetButtonDefault(int id);
    // Next as the default button of the pages that the page table marks so,
    // whichever button brought the page up (Back would otherwise keep the
    // default frame).
    void MakeNextTheDefault();
    void ApplyHeadingFont(int headingId);
    // The message box of the wizard: the sheet's title as caption.
    int ShowMessage(int stringId, UINT type);
    // Shows the running-viewer warning when the viewer's window exists;
    // TRUE when it did.
    BOOL WarnIfViewerRuns();
};

// TRUE on Windows Vista and later (platform NT, major version above 5).
BOOL IsVistaOrLater();

// 1 when the check box id of page (a page window, or null) is checked.
int Checked(HWND page, int id);
