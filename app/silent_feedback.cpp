#include "app/silent_feedback.h"

#include <windows.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "common/path_text.h"
#include "install/install_log.h"
#include "product/exit_codes.h"
#include "res/resource_ids.h"

namespace {
constexpr size_t kMessageChars = 1024;
constexpr size_t kFolderChars = kDoublePathChars;
}  // namespace

void SilentFeedback::ReportError(int messageId, const wchar_t* folder) {
    wchar_t message[kMessageChars] = {};
    LoadResourceString(messageId, message, kMessageChars);
    wchar_t line[kMessageChars + kFolderChars + 4] = {};
    // The files that could not be installed name their folder first.
    if (messageId == SetupErrorMessageId(kSetupInstallFailed))
        StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s", folder, message);
    else
        StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s", message, folder);
    AppendInstallLog(line);
}

void SilentFeedback::ReportRefusedFolder(const wchar_t* folder, int reasonId) {
    wchar_t message[kMessageChars] = {};
    wchar_t reason[kMessageChars] = {};
    LoadResourceString(IDS_INVALID_TARGET, message, kMessageChars);
    LoadResourceString(reasonId, reason, kMessageChars);
    wchar_t line[2 * kMessageChars + kFolderChars] = {};
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s: %s\n%s", message, folder, reason);
    AppendInstallLog(line);
}
