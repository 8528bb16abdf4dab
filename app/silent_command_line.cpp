#include "app/silent_command_line.h"

#include <limits.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "common/path_text.h"
#include "framework/win_app.h"
#include "install/install_log.h"
#include "install/install_request.h"
#include "install/run_install.h"
#include "install/target_folder.h"
#include "product/product.h"
#include "res/resource_ids.h"
#include "shell/format_table.h"

namespace {
const wchar_t kSilentSwitch[] = L"/silent";
const wchar_t kFolderOption[] = L"/folder=";
const wchar_t kLogOption[] = L"/log=";

// How an option's value lands in the request.
enum class OptionKind {
    kText,    // the value, quotes stripped, into a buffer
    kNumber,  // the value as a decimal number into a field of the request
    kChoice,  // the number chooses rows of the selection (1: the image rows, 2: all)
    kSwitch,  // no value: its presence sets the field to 1
};

// Why a text option's value is refused before anything is resolved (a
// string id, 0: it is not); found is the option in the copied command line,
// start the length of the option's text, value the value as read; typed
// (kOptionValueChars) gets the value as it was typed.
typedef int (*OptionRefusal)(const wchar_t* found, size_t start, const wchar_t* value, wchar_t* typed);

struct SilentOption {
    const wchar_t* text;
    OptionKind kind;
    // A text option's buffer.
    wchar_t* (*buffer)(SilentRequestBuffers* buffers);
    // The request's field of a number, choice or switch option.
    int InstallRequest::*field;
    // A text option's refusal (null: none); its reason and the typed value
    // go to folderRefusal and typedFolder, which only "/folder=" uses.
    OptionRefusal refusal;
};

int FolderOptionRefusal(const wchar_t* found, size_t start, const wchar_t* value, wchar_t* typed);

// The options of the silent road, each looked up once in the command line.
// A later occurrence of an option has no effect, and an option absent keeps
// the request's default.
const SilentOption kSilentOptions[] = {
    {kFolderOption, OptionKind::kText, [](SilentRequestBuffers* b) { return b->targetFolder; }, nullptr,
     &FolderOptionRefusal},
    {L"/desktop=", OptionKind::kNumber, nullptr, &InstallRequest::DesktopShortcut, nullptr},
    {L"/thumbs=", OptionKind::kNumber, nullptr, &InstallRequest::ThumbnailsShortcut, nullptr},
    {L"/group=", OptionKind::kNumber, nullptr, &InstallRequest::StartMenuGroup, nullptr},
    {L"/allusers=", OptionKind::kNumber, nullptr, &InstallRequest::AllUsers, nullptr},
    {L"/assoc=", OptionKind::kChoice, nullptr, &InstallRequest::Associate, nullptr},
    {L"/assocallusers", OptionKind::kSwitch, nullptr, &InstallRequest::AssocAllUsers, nullptr},
    {L"/ini=", OptionKind::kText, [](SilentRequestBuffers* b) { return b->iniFolder; }, nullptr, nullptr},
    {kLogOption, OptionKind::kText, [](SilentRequestBuffers* b) { return b->logPath; }, nullptr, nullptr},
};
static_assert(sizeof(kSilentOptions) / sizeof(kSilentOptions[0]) == 9, "eight options and /log=");

// The first kCommandLineCopyChars - 1 characters of the command line;
// true when the command line was longer.
bool CopyCommandLine(const wchar_t* commandLine, wchar_t* line) {
    const wchar_t* text = commandLine ? commandLine : L"";
    StringCchCopyNW(line, kCommandLineCopyChars, text, kCommandLineCopyChars - 1);
    return wcslen(line) < wcslen(text);
}

// Why the "/folder=" value that found (at the option) holds is refused
// before it is resolved, or 0; typed (kOptionValueChars) gets the folder as
// it was typed, up to the next known option.
int FolderOptionRefusal(const wchar_t* found, size_t start, const wchar_t* value, wchar_t* typed) {
    size_t stop = CutOptionValue(found, start, typed);
    // A path written with "/": the value stops at a slash that begins no
    // option, with no blank before it. The whole of it goes to the log.
    bool slash = stop < kOptionValueChars && found[stop] == L'/' &&
                 (stop == start || found[stop - 1] != L' ') && !StartsWithKnownOption(found + stop);
    if (slash) {
        size_t end = stop + 1;
        size_t limit = wcslen(found) < kOptionValueChars ? wcslen(found) : kOptionValueChars;
        while (end < limit && !(found[end] == L'/' && StartsWithKnownOption(found + end))) ++end;
        StringCchCopyNW(typed, kOptionValueChars, found + start, end - start);
        StripQuotes(typed);
        return IDS_TARGET_FORWARD_SLASH;
    }
    StringCchCopyW(typed, kOptionValueChars, value);
    // "C:" names the drive's current directory, whatever that is when the
    // setup is started.
    const wchar_t* p = value;
    while (*p == L' ') ++p;
    bool bareDrive = p[0] && p[1] == L':' && p[2] == L'\0' &&
                     ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
    return bareDrive ? IDS_TARGET_BARE_DRIVE : 0;
}

// The value of a text option found in the copied command line (start: the
// length of the option's text), quotes stripped, into value
// (kOptionValueChars).
void ReadTextValue(const wchar_t* found, size_t start, wchar_t* value) {
    CutOptionValue(found, start, value);
    StripQuotes(value);
}

// The rows of the selection that the "/assoc=" number chooses.
int ChosenAssocRows(int choice) { return choice == 1 ? ImageRowCount : choice == 2 ? AssocSelectionSize : 0; }

// Applies one option of the table, found in the copied command line
// (lineCut: the command line was longer than the copy).
void ApplySilentOption(const SilentOption& option, const wchar_t* found, bool lineCut,
                       SilentRequestBuffers* buffers, InstallRequest* request) {
    size_t start = wcslen(option.text);
    if (option.kind == OptionKind::kText) {
        wchar_t* value = option.buffer(buffers);
        ReadTextValue(found, start, value);
        if (!buffers->tooLongOption && IsValueCut(found, start, lineCut)) buffers->tooLongOption = option.text;
        if (option.refusal) buffers->folderRefusal = option.refusal(found, start, value, buffers->typedFolder);
        return;
    }
    if (option.kind == OptionKind::kSwitch) {
        request->*option.field = 1;
        return;
    }
    wchar_t value[kOptionValueChars] = {};
    CutOptionValue(found, start, value);
    int number = ParseDecimalOption(value);
    if (option.kind == OptionKind::kNumber) {
        request->*option.field = number;
        return;
    }
    int rows = ChosenAssocRows(number);
    for (int i = 0; i < rows; ++i) buffers->associations[i] = 1;
    if (rows) request->*option.field = 1;
}
}  // namespace

bool StartsWithKnownOption(const wchar_t* text) {
    if (wcsncmp(text, kSilentSwitch, wcslen(kSilentSwitch)) == 0) return true;
    for (const SilentOption& option : kSilentOptions)
        if (wcsncmp(text, option.text, wcslen(option.text)) == 0) return true;
    return false;
}

void ApplyLogOption(const wchar_t* commandLine) {
    wchar_t line[kCommandLineCopyChars] = {};
    bool lineCut = CopyCommandLine(commandLine, line);
    wchar_t value[kOptionValueChars] = {};
    const wchar_t* found = wcsstr(line, kLogOption);
    if (found && IsValueCut(found, wcslen(kLogOption), lineCut)) {
        // Neither the cut text nor the default log: the entries go nowhere.
        DisableInstallLog();
        return;
    }
    if (found) ReadTextValue(found, wcslen(kLogOption), value);
    SetInstallLogPath(value);
}

bool IsValueCut(const wchar_t* text, size_t start, bool lineCut) {
    wchar_t ignored[kOptionValueChars];
    size_t stop = CutOptionValue(text, start, ignored);
    // Blanks before the next option are no part of the value.
    while (text[stop] == L' ') ++stop;
    if (text[stop] == L'/') return false;
    return text[stop] != L'\0' || lineCut;
}

size_t CutOptionValue(const wchar_t* text, size_t start, wchar_t* dest) {
    size_t len = wcslen(text);
    size_t limit = len < kOptionValueChars ? len : kOptionValueChars;
    size_t out = 0;
    size_t i = start;
    while (i < limit && text[i] != L'/' && text[i] != L'\0') {
        if (out + 1 < kOptionValueChars) dest[out++] = text[i];
        ++i;
    }
    dest[out] = L'\0';
    return i;
}

void StripQuotes(wchar_t* text) {
    if (!text || !text[0]) return;
    size_t len = wcslen(text);
    while (len > 0 && text[len - 1] == L' ') text[--len] = L'\0';
    if (len > 0 && text[len - 1] == L'"') text[--len] = L'\0';
    if (text[0] == L'"') {
        memmove(text, text + 1, len * sizeof(wchar_t));
        --len;
    }
    while (len > 0 && text[len - 1] == L' ') text[--len] = L'\0';
}

int ParseDecimalOption(const wchar_t* text) {
    const wchar_t* p = text;
    while (*p == L' ' || (*p >= L'\t' && *p <= L'\r')) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = (*p++ == L'-');
    long long value = 0;
    bool clamped = false;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        if (clamped) continue;
        value = value * 10 + (*p - L'0');
        if (value > 2147483648LL) clamped = true;
    }
    if (negative) value = -value;
    if (clamped || value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void BuildSilentRequest(const wchar_t* commandLine, SilentRequestBuffers* buffers,
                        InstallRequest* request) {
    memset(buffers, 0, sizeof(*buffers));
    *request = InstallRequest{};
    wchar_t* targetFolder = buffers->targetFolder;
    request->TargetFolder = targetFolder;
    request->IniFolder = buffers->iniFolder;
    request->Associations = buffers->associations;
    request->Silent = 1;
    request->Caption = kSetupTitle;

    if (!FindEarlierInstallation(targetFolder)) GetDefaultTargetFolder(targetFolder);

    wchar_t line[kCommandLineCopyChars] = {};
    bool lineCut = CopyCommandLine(commandLine, line);
    for (const SilentOption& option : kSilentOptions)
        if (const wchar_t* found = wcsstr(line, option.text))
            ApplySilentOption(option, found, lineCut, buffers, request);
}

SetupExitCode RunSilentInstall() {
    SilentRequestBuffers buffers;
    InstallRequest request;
    BuildSilentRequest(GetCommandLineW(), &buffers, &request);
    if (buffers.tooLongOption) {
        // Never a value cut short: the option and why, and nothing done.
        wchar_t reason[kPathChars] = {};
        LoadResourceString(AfxGetResourceHandle(), IDS_OPTION_TOO_LONG, reason, kPathChars);
        wchar_t entry[kDoublePathChars] = {};
        StringCchPrintfW(entry, ARRAYSIZE(entry), L"%s: %s", buffers.tooLongOption, reason);
        AppendInstallLog(entry);
        return kSetupInvalidTarget;
    }
    if (buffers.folderRefusal) {
        ReportRefusedTarget(&request, buffers.typedFolder, buffers.folderRefusal);
        return kSetupInvalidTarget;
    }
    SetupExitCode reported = kSetupInstalled;
    wchar_t installed[kPathChars] = {};
    if (RunInstall(&request, &reported, installed) && HasInstallLogPath()) {
        // A log named on the command line also says what was installed where.
        wchar_t done[kPathChars] = {};
        LoadResourceString(AfxGetResourceHandle(), IDS_INSTALL_DONE, done, kPathChars);
        wchar_t entry[kDoublePathChars + 64] = {};
        StringCchPrintfW(entry, ARRAYSIZE(entry), L"%s: %s %d.%d (%s-bit), %s", done, kProductName,
                         kVersionMajor, kVersionMinor, kBitnessText, installed);
        AppendInstallLog(entry);
    }
    return reported;
}
