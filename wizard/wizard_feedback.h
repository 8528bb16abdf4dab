// The wizard's side of an installation run: message boxes with the sheet's
// title as caption, owned by the thread's active window, and the sheet kept
// from closing while the run is under way.
#pragma once
#include <stddef.h>

#include "install/install_feedback.h"

class CWizPropertySheet;

class WizardFeedback : public InstallFeedback {
public:
    // The sheet is in its run from construction to destruction.
    explicit WizardFeedback(CWizPropertySheet* sheet);
    ~WizardFeedback();
    WizardFeedback(const WizardFeedback&) = delete;
    WizardFeedback& operator=(const WizardFeedback&) = delete;

    // The message of the error, MB_ICONERROR; the folder is not shown.
    void ReportError(int messageId, const wchar_t* folder) override;
    // The wizard shows none: only the silent road's log names such a folder.
    void ReportWarning(int, const wchar_t*) override {}
    // String 5, an empty line and the reason, MB_ICONERROR.
    void ReportRefusedFolder(const wchar_t* folder, int reasonId) override;
    // Error 7 with the reason and the link's path.
    void ReportLinkInTarget(const wchar_t* folder, const wchar_t* link) override;
    // String 9, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 (No the default).
    bool ConfirmAssociations() override;
    // From the first step on the run installs: the sheet no longer asks.
    void ReportProgress(InstallStep step, int membersDone, int membersTotal) override;
    // Until the user chose to leave the wizard.
    bool KeepWaiting() override;

private:
    int Show(const wchar_t* text, unsigned int type);

    CWizPropertySheet* m_sheet;
};

// The text of error 5 with the reason (a string id) why the folder is
// refused: string 5, an empty line, the reason.
void FormatRefusalMessage(int reasonId, wchar_t* text, size_t textChars);
