// The wizard's pages in sheet order: the dialog template each page is made
// from and its branches of the page class's operations. Start-up makes and
// adds the pages from this table, the page class dispatches through it, and
// a page's position (its row here) decides its role everywhere.
#pragma once
#include <stddef.h>
#include <windows.h>

#include "res/dialog_ids.h"
#include "wizard/wiz_property_page.h"

struct WizardPage {
    UINT templateId;
    // Attaches the page's custom controls (null: none).
    void (CWizPropertyPage::*dataExchange)(CDataExchange* dx);
    // Runs on every activation of the page: fills its controls from the
    // sheet's choices, among other things.
    void (CWizPropertyPage::*setActive)();
    // Runs whenever the page is left, either way: writes its controls back
    // into the sheet's choices (null: the page holds no choice).
    void (CWizPropertyPage::*leave)();
    // Runs on Next before the move (null: none): -1 keeps the page, another
    // non-zero value is the template id of the page to show, 0 moves on to
    // the next page.
    LRESULT (CWizPropertyPage::*wizardNext)();
    // Next is the button that Enter presses while the page is shown.
    bool nextIsDefault;
};

inline constexpr WizardPage kWizardPages[] = {
    {IDD_WELCOME, &CWizPropertyPage::WelcomeDataExchange, &CWizPropertyPage::WelcomeSetActive,
     &CWizPropertyPage::WelcomeLeave, &CWizPropertyPage::WelcomeCheckFolder, true},
    {IDD_WHATS_NEW, &CWizPropertyPage::WhatsNewDataExchange, &CWizPropertyPage::WhatsNewSetActive, nullptr,
     nullptr, true},
    {IDD_ASSOCIATIONS, nullptr, &CWizPropertyPage::AssocSetActive, &CWizPropertyPage::AssocLeave, nullptr, true},
    {IDD_READY, &CWizPropertyPage::ReadyDataExchange, &CWizPropertyPage::ReadySetActive,
     &CWizPropertyPage::ReadyLeave, &CWizPropertyPage::ReadyInstall, true},
    {IDD_FINISH, nullptr, &CWizPropertyPage::FinishSetActive, nullptr, nullptr, false},
};

constexpr int kWizardPageCount = static_cast<int>(sizeof(kWizardPages) / sizeof(kWizardPages[0]));
static_assert(kWizardPageCount == 5, "the wizard has five pages");

// The position of the page made from the template, or -1.
constexpr int WizardPosition(UINT templateId) {
    for (int position = 0; position < kWizardPageCount; ++position)
        if (kWizardPages[position].templateId == templateId) return position;
    return -1;
}

// The positions that other pages and the sheet refer to.
constexpr int kWelcomePosition = WizardPosition(IDD_WELCOME);
constexpr int kAssocPosition = WizardPosition(IDD_ASSOCIATIONS);
constexpr int kFinishPosition = WizardPosition(IDD_FINISH);
static_assert(kWelcomePosition == 0, "the wizard starts with the welcome page");
static_assert(kFinishPosition == kWizardPageCount - 1, "the wizard ends with the finish page");
static_assert(kAssocPosition > kWelcomePosition && kAssocPosition < kFinishPosition,
              "the associations page lies between the welcome and the finish page");
static_assert(WizardPosition(IDD_READY) == kFinishPosition - 1,
              "the ready page's installation leads on to the finish page");

// The table's row of the position, or null outside the table.
constexpr const WizardPage* WizardPageAt(int position) {
    return position >= 0 && position < kWizardPageCount ? &kWizardPages[position] : nullptr;
}
