/*
 * Writes each report of a windowless installation run as one install-log entry, built from
 * resource strings and the folder or link concerned. Errors and warnings share one helper that
 * only chooses which side of the colon the folder goes on. The link and refused-folder reports add
 * a reason string on a second line of the same entry.
 */
#include "app/silent_feedback.h"

#include <windows.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "common/path_text.h"
#include "framework/win_app.h"
#include "install/install_log.h"
#include "product/exit_codes.h"
#include "res/resource_ids.h"

namespace {
constexpr size_t kMessageChars = 1024;
constexpr size_t kFolderChars = kDoublePathChars;
}  // namespace

namespace {
// One log entry of the message and the folder, in the order given.
void LogMessageAndFolder(int messageId, const wchar_t* folder, bool folderFirst) {
    wchar_t message[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), messageId, message, kMessageChars);
    // Room for the message, a folder-sized text and the ": " separator; StringCchPrintfW truncates
    // rather than overruns when the folder is longer.
    wchar_t line[kMessageChars + kFolderChars + 4] = {};
    if (folderFirst)
        StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s", folder, message);
    else
        StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s", message, folder);
    AppendInstallLog(line);
}
}  // namespace

// Only the message id of kSetupInstallFailed puts the folder first; every other error id gives
// "message: folder".
void SilentFeedback::ReportError(int messageId, const wchar_t* folder) {
    // The files that could not be installed name their folder first.
    LogMessageAndFolder(messageId, folder, messageId == SetupErrorMessageId(kSetupInstallFailed));
}

void SilentFeedback::ReportWarning(int messageId, const wchar_t* folder) {
    LogMessageAndFolder(messageId, folder, true);
}

void SilentFeedback::ReportLinkInTarget(const wchar_t* folder, const wchar_t* link) {
    wchar_t message[kMessageChars] = {};
    wchar_t reason[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_INSTALL_FAILED, message, kMessageChars);
    LoadResourceString(AfxGetResourceHandle(), IDS_TARGET_HOLDS_LINK, reason, kMessageChars);
    // Sized for two messages and two folder-length texts, the folder and the link, plus the
    // separators.
    wchar_t line[2 * kMessageChars + 2 * kFolderChars] = {};
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s\n%s %s", folder, message, reason, link);
    AppendInstallLog(line);
}

void SilentFeedback::ReportRefusedFolder(const wchar_t* folder, int reasonId) {
    wchar_t message[kMessageChars] = {};
    wchar_t reason[kMessageChars] = {};
    LoadResourceString(AfxGetResourceHandle(), IDS_INVALID_TARGET, message, kMessageChars);
    LoadResourceString(AfxGetResourceHandle(), reasonId, reason, kMessageChars);
    wchar_t line[2 * kMessageChars + kFolderChars] = {};
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s\n%s", message, folder, reason);
    AppendInstallLog(line);
}
