// The silent road's side of an installation run: no window at all; what
// the run reports goes to the install log.
#pragma once

#include "install/install_feedback.h"

class SilentFeedback : public InstallFeedback {
public:
    // One log entry, "message: folder"; for error 7 (the files could not be
    // installed) "folder: message". The message keeps its line breaks.
    void ReportError(int messageId, const wchar_t* folder) override;
    // One log entry, "folder: message".
    void ReportWarning(int messageId, const wchar_t* folder) override;
    // One log entry: the folder, ": ", string 7, and on a line of its own
    // the reason and the link.
    void ReportLinkInTarget(const wchar_t* folder, const wchar_t* link) override;
    // One log entry: string 5, ": ", the folder, and the reason on a line
    // of its own.
    void ReportRefusedFolder(const wchar_t* folder, int reasonId) override;
    // Nobody is asked: the command line's choice stands.
    bool ConfirmAssociations() override { return true; }
    void ReportProgress(InstallStep, int, int) override {}
    // The run waits for the other setup's run to end.
    bool KeepWaiting() override { return true; }
};
