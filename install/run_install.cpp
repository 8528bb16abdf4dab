#include "install/run_install.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/folder_creation.h"
#include "common/folder_security.h"
#include "common/path_text.h"
#include "common/run_lock.h"
#include "framework/win_app.h"
#include "install/component_version.h"
#include "install/target_folder.h"
#include "install/target_links.h"
#include "install/target_permissions.h"
#include "payload/archive_temp_copy.h"
#include "payload/extract_payload.h"
#include "payload/folder_record.h"
#include "payload/leftovers.h"
#include "product/product.h"
#include "product/run_lock_wait.h"
#include "res/resource_ids.h"
#include "settings/settings_file.h"
#include "settings/settings_utf16.h"
#include "shell/app_registration.h"
#include "shell/shell_integration.h"

namespace {
constexpr size_t kWorkFolderChars = kDoublePathChars;

// The feedback's decision while the run lock waits for another setup.
class FeedbackWait : public RunLockWait {
public:
    explicit FeedbackWait(InstallFeedback* feedback) : m_feedback(feedback) {}
    bool KeepWaiting() override { return m_feedback->KeepWaiting(); }

private:
    InstallFeedback* m_feedback;
};

// The walk's progress, told on as the run's.
class FeedbackProgress : public ExtractProgress {
public:
    explicit FeedbackProgress(InstallFeedback* feedback) : m_feedback(feedback) {}
    void MembersDone(int done, int total) override {
        m_feedback->ReportProgress(InstallStep::kUnpacking, done, total);
    }

private:
    InstallFeedback* m_feedback;
};

// Adds the settings folder that the run made to the installation's folder
// record; the uninstaller removes it only then. Failures are not reported:
// the folder then stays after an uninstallation.
void RecordSettingsFolder(const wchar_t* workFolder, const wchar_t* settingsFolder) {
    wchar_t recordPath[kWorkFolderChars] = {};
    if (!FolderRecordPath(workFolder, recordPath, kWorkFolderChars)) return;
    FolderRecord record;
    record.Read(recordPath);
    int before = record.count();
    if (record.Add(settingsFolder) && record.count() != before) record.Write(recordPath);
}
}  // namespace

int RunInstall(const InstallRequest* request, InstallFeedback* feedback, SetupExitCode* exitCode,
               wchar_t* installedFolder) {
    SetupExitCode unused = kSetupInstalled;
    SetupExitCode& reported = exitCode ? *exitCode : unused;
    reported = kSetupInstalled;
    if (installedFolder) installedFolder[0] = L'\0';
    auto fail = [&](SetupExitCode code, const wchar_t* folder) {
        feedback->ReportError(SetupErrorMessageId(code), folder);
        reported = code;
        return kRunStopped;
    };
    // 1. An empty target folder is refused. The folder is resolved once, here,
    //    before anything changes the current directory, to the absolute folder
    //    that files, settings, links and registry entries all use; one that
    //    cannot be resolved or is too long for the paths built from it is
    //    refused before anything is created, and so is one that may take no
    //    installation (a drive's root, the Windows folder, ...).
    const wchar_t* typed = request->TargetFolder ? request->TargetFolder : L"";
    wchar_t workFolder[kWorkFolderChars] = {};
    StringCchCopyW(workFolder, kWorkFolderChars, typed);
    if (!workFolder[0]) return fail(kSetupInvalidTarget, workFolder);
    wchar_t resolved[kWorkFolderChars] = {};
    bool resolvable = ResolveTargetFolder(workFolder, resolved, kWorkFolderChars) != 0;
    if (int reason = TargetFolderRefusal(workFolder, resolvable ? resolved : nullptr)) {
        feedback->ReportRefusedFolder(IsRefusalOfTypedFolder(reason) ? workFolder : resolved, reason);
        reported = kSetupInvalidTarget;
        return kRunStopped;
    }
    if (!resolvable) return fail(kSetupInvalidTarget, resolved[0] ? resolved : workFolder);
    StringCchCopyW(workFolder, kWorkFolderChars, resolved);

    // Another setup's run finishes first; the caller may give up waiting,
    // and a run that does not finish within the wait makes this one give
    // up before it has made anything.
    FeedbackWait wait(feedback);
    RunLock runLock(kInstallRunLockName, InstallRunLockWaitMs(), &wait);
    if (runLock.gaveUp()) return kRunGivenUp;
    if (runLock.timedOut()) return fail(kSetupAnotherInstallation, typed);
    feedback->ReportProgress(InstallStep::kTargetFolder, 0, 0);

    // 2. The target folder, created level by level; its text is normalised
    //    already and stays as it is. The levels made here go again when the
    //    run fails.
    //    Levels made here get the installation's protected permissions; a
    //    folder that existed keeps its own, and the caller is told when they
    //    let others change what the run puts there.
    size_t existingPrefix = ExistingFolderPrefix(workFolder);
    FolderSecurity protectedLevels;
    SECURITY_ATTRIBUTES* newLevels = nullptr;
    if (NewLevelsNeedProtection(workFolder, existingPrefix) && protectedLevels.BuildProtected())
        newLevels = protectedLevels.attributes();
    if (!EnsureFolder(workFolder, kWorkFolderChars, newLevels))
        return fail(kSetupCannotCreateTarget, workFolder);
    if (existingPrefix >= wcslen(workFolder) && OthersMayWrite(workFolder))
        feedback->ReportWarning(IDS_TARGET_OPEN_TO_OTHERS, workFolder);

    // Nothing below an existing target is changed through a link: a run
    //    that finds one stops before it changes anything.
    wchar_t link[kWorkFolderChars] = {};
    if (FindLinkInTarget(workFolder, link, kWorkFolderChars)) {
        feedback->ReportLinkInTarget(workFolder, link);
        reported = kSetupInstallFailed;
        return kRunStopped;
    }

    // 3. Its "Plugins" folder; extraction makes its members' folders itself.
    wchar_t pluginsFolder[kPathChars] = {};
    StringCchPrintfW(pluginsFolder, kPathChars, L"%sPlugins", workFolder);
    DWORD pluginsBefore = GetFileAttributesW(pluginsFolder);
    EnsureFolder(pluginsFolder, kPathChars);

    wchar_t iconsPath[kPathChars] = {};
    StringCchPrintfW(iconsPath, kPathChars, L"%sIcons.dll", pluginsFolder);

    // 4. Does an icons plug-in already installed stay in place? What an
    //    interrupted run left goes first: a plug-in that it set aside is
    //    back before its version is read.
    RecoverInterruptedRun(workFolder);
    int keepIconsPlugin = ShouldKeepIconsPlugin(iconsPath);

    // 5. The payload, all members or none; from here on the target folder is
    //    the current directory. A failed run leaves the folder as it found it.
    //    The folders made for it are on record in the folder, so that the
    //    uninstaller removes those and no others.
    feedback->ReportProgress(InstallStep::kUnpacking, 0, 0);
    FolderRecord made;
    if (existingPrefix < wcslen(workFolder)) made.Add(kInstallationFolderEntry);
    if (pluginsBefore == INVALID_FILE_ATTRIBUTES) made.Add(L"Plugins");
    FeedbackProgress progress(feedback);
    if (ExtractPayload(AfxGetResourceHandle(), IDR_PAYLOAD_ZIP, L"ZIP", kPayloadTempFileName, workFolder,
                       keepIconsPlugin, &made, &progress) != ExtractResult::kDone) {
        if (pluginsBefore == INVALID_FILE_ATTRIBUTES) RemoveDirectoryW(pluginsFolder);
        RemoveCreatedLevels(workFolder, existingPrefix);
        return fail(kSetupInstallFailed, workFolder);
    }

    // 6. The viewer's settings: redirection, language, toolbar skin. A
    //    settings folder that this run makes goes on record too.
    feedback->ReportProgress(InstallStep::kSettings, 0, 0);
    wchar_t settingsFolder[kPathChars] = {};
    bool redirected = RedirectedSettingsFolder(request->IniFolder, settingsFolder);
    bool settingsFolderExisted = !redirected || IsExistingFolder(settingsFolder);
    wchar_t settingsIni[kPathChars] = {};
    WriteSettingsFile(workFolder, request->IniFolder, settingsIni);
    if (!settingsFolderExisted && IsExistingFolder(settingsFolder)) RecordSettingsFolder(workFolder, settingsFolder);

    // 7. The association question, when file types are chosen. Only yes
    //    confirms: anything else changes no association of the user's; the
    //    shell integration still registers the viewer as a choice.
    int confirmed = 1;
    if (request->Shell.Associate && !feedback->ConfirmAssociations()) confirmed = 0;

    // 8. Shortcuts, registrations and associations, for the folder the
    //    payload went to; the result is not used.
    feedback->ReportProgress(InstallStep::kShellIntegration, 0, 0);
    RunShellIntegration(&request->Shell, confirmed, workFolder);
    RegisterSettingsFolder(redirected ? settingsFolder : nullptr);

    // 9. The settings file in its UTF-16 form; the result is not used.
    feedback->ReportProgress(InstallStep::kSettingsConversion, 0, 0);
    ConvertSettingsFileToUnicode(settingsIni);
    if (installedFolder) StringCchCopyW(installedFolder, kPathChars, workFolder);
    feedback->ReportProgress(InstallStep::kFinished, 0, 0);
    return kRunInstalled;
}
