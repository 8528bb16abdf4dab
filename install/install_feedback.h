// What an installation run tells its caller and asks of it. The run shows no
// window and chooses no road: the wizard answers through message boxes, the
// silent road through lines of the install log.
#pragma once

// The steps of a run in their order, for its progress.
enum class InstallStep {
    kTargetFolder,       // the target folder and its "Plugins" folder are made
    kUnpacking,          // the payload's members are staged and put in place
    kSettings,           // the viewer's settings file is written
    kShellIntegration,   // shortcuts, registrations, associations
    kSettingsConversion, // the settings file in its UTF-16 form
    kFinished,           // everything is in place
};

class InstallFeedback {
public:
    // An error that stops the run: the string id of its message (5, 11 or
    // 7) and the folder it concerns, as the run holds it at that moment.
    virtual void ReportError(int messageId, const wchar_t* folder) = 0;
    // Something the caller should know that does not stop the run: the
    // string id of its message and the folder it concerns.
    virtual void ReportWarning(int messageId, const wchar_t* folder) = 0;
    // A link (junction, symbolic link) found below the target folder where
    // the run would write, replace or delete: the folder, and the link's
    // path. The run then stops with error 7 before it changes anything.
    virtual void ReportLinkInTarget(const wchar_t* folder, const wchar_t* link) = 0;
    // A target folder that takes no installation: the folder that the
    // refusal concerns (as typed, or resolved) and the string id of the
    // reason. The run then stops with error 5.
    virtual void ReportRefusedFolder(const wchar_t* folder, int reasonId) = 0;
    // The question before chosen file types are made the viewer's; asked
    // only when the request associates. True only for yes.
    virtual bool ConfirmAssociations() = 0;
    // The step the run has reached; while unpacking, membersDone of
    // membersTotal members (both 0 in the other steps).
    virtual void ReportProgress(InstallStep step, int membersDone, int membersTotal) = 0;
    // Called while the run waits for another setup's run to end, whenever
    // something arrives for the thread. False gives the run up: it stops
    // before it has made anything.
    virtual bool KeepWaiting() = 0;

protected:
    ~InstallFeedback() = default;
};
