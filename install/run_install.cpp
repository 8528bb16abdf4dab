#include "install/run_install.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/folder_creation.h"
#include "common/folder_security.h"
#include "common/load_string.h"
#include "common/path_text.h"
#include "common/run_lock.h"
#include "framework/win_app.h"
#include "install/component_version.h"
#include "install/install_log.h"
#include "install/target_folder.h"
#include "install/target_permissions.h"
#include "payload/archive_temp_copy.h"
#include "payload/extract_payload.h"
#include "payload/folder_record.h"
#include "payload/leftovers.h"
#include "product/product.h"
#include "res/resource_ids.h"
#include "settings/settings_file.h"
#include "settings/settings_utf16.h"
#include "shell/shell_integration.h"

namespace {
constexpr size_t kWorkFolderChars = kDoublePathChars;
constexpr size_t kMessageChars = 1024;

// The refusal of a target folder: string 5 and the reason, as a message box
// shows them, or, with the folder, as a line of the install log.
void ComposeRefusal(int reasonId, const wchar_t* folder, wchar_t* text, size_t textChars) {
    wchar_t message[kMessageChars] = {};
    wchar_t reason[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_INVALID_TARGET, message, kMessageChars);
    LoadResourceString(AfxGetResourceHandle(), reasonId, reason, kMessageChars);
    if (folder)
        StringCchPrintfW(text, textChars, L"%s: %s\n%s", message, folder, reason);
    else
        StringCchPrintfW(text, textChars, L"%s\n\n%s", message, reason);
}

// Adds the settings folder that the run made to the installation's folder
// record; the uninstaller removes it only then. Failures are not reported:
// the folder then stays after an uninstallation.
void RecordSettingsFolder(const wchar_t* workFolder, const wchar_t* settingsFolder) {
    wchar_t recordPath[kWorkFolderChars] = {};
    if (FAILED(StringCchPrintfW(recordPath, kWorkFolderChars, L"%s%s", workFolder, kFolderRecordFileName))) return;
    FolderRecord record;
    record.Read(recordPath);
    int before = record.count();
    if (record.Add(settingsFolder) && record.count() != before) record.Write(recordPath);
}
}  // namespace

void ReportInstallError(const InstallRequest* request, int messageId, const wchar_t* folder,
                        bool folderFirst) {
    wchar_t message[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), messageId, message, kMessageChars);
    if (!request->Silent) {
        MessageBoxW(GetActiveWindow(), message, request->Caption, MB_ICONERROR);
        return;
    }
    wchar_t line[kMessageChars + kWorkFolderChars + 4] = {};
    if (folderFirst)
        StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s", folder, message);
    else
        StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s", message, folder);
    AppendInstallLog(line);
}

void FormatRefusalMessage(int reasonId, wchar_t* text, size_t textChars) {
    ComposeRefusal(reasonId, nullptr, text, textChars);
}

void ReportRefusedTarget(const InstallRequest* request, const wchar_t* folder, int reasonId) {
    if (!request->Silent) {
        wchar_t text[2 * kMessageChars] = {};
        FormatRefusalMessage(reasonId, text, ARRAYSIZE(text));
        MessageBoxW(GetActiveWindow(), text, request->Caption, MB_ICONERROR);
        return;
    }
    wchar_t line[2 * kMessageChars + kWorkFolderChars] = {};
    ComposeRefusal(reasonId, folder, line, ARRAYSIZE(line));
    AppendInstallLog(line);
}

int RunInstall(const InstallRequest* request, SetupExitCode* exitCode, wchar_t* installedFolder) {
    // Another setup's run finishes first.
    RunLock runLock(kInstallRunMutexName);
    SetupExitCode unused = kSetupInstalled;
    SetupExitCode& reported = exitCode ? *exitCode : unused;
    reported = kSetupInstalled;
    if (installedFolder) installedFolder[0] = L'\0';
    auto fail = [&](SetupExitCode code, const wchar_t* folder, bool folderFirst) {
        ReportInstallError(request, SetupErrorMessageId(code), folder, folderFirst);
        reported = code;
        return 0;
    };

    // 1. An empty target folder is refused. The folder is resolved once, here,
    //    before anything changes the current directory, to the absolute folder
    //    that files, settings, links and registry entries all use; one that
    //    cannot be resolved or is too long for the paths built from it is
    //    refused before anything is created.
    wchar_t workFolder[kWorkFolderChars] = {};
    StringCchCopyW(workFolder, kWorkFolderChars, request->TargetFolder ? request->TargetFolder : L"");
    if (!workFolder[0]) return fail(kSetupInvalidTarget, workFolder, false);
    wchar_t resolved[kWorkFolderChars] = {};
    if (!ResolveTargetFolder(workFolder, resolved, kWorkFolderChars))
        return fail(kSetupInvalidTarget, resolved[0] ? resolved : workFolder, false);
    StringCchCopyW(workFolder, kWorkFolderChars, resolved);
    // The root of a drive, and the Windows folder, take no installation.
    if (int reason = TargetFolderRefusal(workFolder)) {
        ReportRefusedTarget(request, workFolder, reason);
        reported = kSetupInvalidTarget;
        return 0;
    }

    // 2. The target folder, created level by level; its text is normalised
    //    already and stays as it is. The levels made here go again when the
    //    run fails.
    //    Levels made here get the installation's protected permissions; a
    //    folder that existed keeps its own, and the log says when they let
    //    others change what the run puts there.
    size_t existingPrefix = ExistingFolderPrefix(workFolder);
    FolderSecurity protectedLevels;
    SECURITY_ATTRIBUTES* newLevels = nullptr;
    if (NewLevelsNeedProtection(workFolder, existingPrefix) && protectedLevels.BuildProtected())
        newLevels = protectedLevels.attributes();
    if (!EnsureFolder(workFolder, kWorkFolderChars, newLevels))
        return fail(kSetupCannotCreateTarget, workFolder, false);
    if (request->Silent && existingPrefix >= wcslen(workFolder) && OthersMayWrite(workFolder))
        ReportInstallError(request, IDS_TARGET_OPEN_TO_OTHERS, workFolder, true);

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
    FolderRecord made;
    if (existingPrefix < wcslen(workFolder)) made.Add(kInstallationFolderEntry);
    if (pluginsBefore == INVALID_FILE_ATTRIBUTES) made.Add(L"Plugins");
    if (ExtractPayload(AfxGetResourceHandle(), IDR_PAYLOAD_ZIP, L"ZIP", kPayloadTempFileName, workFolder,
                       keepIconsPlugin, &made) != 0) {
        if (pluginsBefore == INVALID_FILE_ATTRIBUTES) RemoveDirectoryW(pluginsFolder);
        RemoveCreatedLevels(workFolder, existingPrefix);
        return fail(kSetupInstallFailed, workFolder, true);
    }

    // 6. The viewer's settings: redirection, language, toolbar skin. A
    //    settings folder that this run makes goes on record too.
    wchar_t settingsFolder[kPathChars] = {};
    bool settingsFolderExisted = !RedirectedSettingsFolder(request->IniFolder, settingsFolder) ||
                                 IsExistingFolder(settingsFolder);
    wchar_t settingsIni[kPathChars] = {};
    WriteSettingsFile(workFolder, request->IniFolder, settingsIni);
    if (!settingsFolderExisted && IsExistingFolder(settingsFolder)) RecordSettingsFolder(workFolder, settingsFolder);

    // 7. The association question, in the wizard only. Only yes confirms:
    //    No (the default button), and Escape or a closed box (which some
    //    systems answer with IDCANCEL), change no association of the user's;
    //    the shell integration still registers the viewer as a choice.
    int confirmed = 1;
    if (request->Associate && !request->Silent) {
        wchar_t question[kMessageChars] = {};
        LoadResourceString(AfxGetResourceHandle(), IDS_ASSOC_QUESTION, question, kMessageChars);
        if (MessageBoxW(GetActiveWindow(), question, request->Caption,
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            confirmed = 0;
    }

    // 8. Shortcuts, registrations and associations, for the folder the
    //    payload went to; the result is not used.
    RunShellIntegration(confirmed, request->Associate, workFolder, request->StartMenuGroup,
                        request->DesktopShortcut, request->ThumbnailsShortcut, request->AllUsers,
                        request->Associations, request->AssocAllUsers);

    // 9. The settings file in its UTF-16 form; the result is not used.
    ConvertSettingsFileToUnicode(settingsIni);
    if (installedFolder) StringCchCopyW(installedFolder, kPathChars, workFolder);
    return 1;
}
