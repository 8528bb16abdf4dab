#include "app/silent_command_line.h"

#include <limits.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/load_string.h"
#include "common/path_text.h"
#include "install/install_log.h"
#include "install/install_request.h"
#include "install/run_install.h"
#include "install/target_folder.h"
#include "product/product.h"
#include "res/resource_ids.h"
#include "shell/format_table.h"

namespace {
const wchar_t kFolderOption[] = L"/folder=";
const wchar_t kLogOption[] = L"/log=";
// Every option of the silent road; a value ends at the next "/" whatever
// follows it, and only these count as the next option.
const wchar_t* const kKnownOptions[] = {L"/silent", L"/folder=", L"/desktop=",      L"/thumbs=", L"/group=",
                                        L"/allusers=", L"/assoc=", L"/assocallusers", L"/ini=",    L"/log="};

// The first kCommandLineCopyChars - 1 characters of the command line.
void CopyCommandLine(const wchar_t* commandLine, wchar_t* line) {
    StringCchCopyNW(line, kCommandLineCopyChars, commandLine ? commandLine : L"", kCommandLineCopyChars - 1);
}

// Why the "/folder=" value that found (at the option) holds is refused
// before it is resolved, or 0; typed (kOptionValueChars) gets the folder as
// it was typed, up to the next known option.
int FolderOptionRefusal(const wchar_t* found, const wchar_t* value, wchar_t* typed) {
    size_t start = wcslen(kFolderOption);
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
// The value of "/log=" in the copied command line line (empty: none).
void ReadLogOption(const wchar_t* line, wchar_t* value) {
    value[0] = L'\0';
    if (const wchar_t* found = wcsstr(line, kLogOption)) {
        CutOptionValue(found, wcslen(kLogOption), value);
        StripQuotes(value);
    }
}

// The value of a number option, or 0 when the option is absent.
int NumberOption(const wchar_t* line, const wchar_t* option) {
    const wchar_t* found = wcsstr(line, option);
    if (!found) return 0;
    wchar_t value[kOptionValueChars] = {};
    CutOptionValue(found, wcslen(option), value);
    return ParseDecimalOption(value);
}
}  // namespace

bool StartsWithKnownOption(const wchar_t* text) {
    for (const wchar_t* option : kKnownOptions)
        if (wcsncmp(text, option, wcslen(option)) == 0) return true;
    return false;
}

void ApplyLogOption(const wchar_t* commandLine) {
    wchar_t line[kCommandLineCopyChars] = {};
    CopyCommandLine(commandLine, line);
    wchar_t value[kOptionValueChars] = {};
    ReadLogOption(line, value);
    SetInstallLogPath(value);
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
    CopyCommandLine(commandLine, line);

    if (const wchar_t* found = wcsstr(line, kFolderOption)) {
        CutOptionValue(found, wcslen(kFolderOption), targetFolder);
        StripQuotes(targetFolder);
        buffers->folderRefusal = FolderOptionRefusal(found, targetFolder, buffers->typedFolder);
    }
    request->DesktopShortcut = NumberOption(line, L"/desktop=");
    request->ThumbnailsShortcut = NumberOption(line, L"/thumbs=");
    request->StartMenuGroup = NumberOption(line, L"/group=");
    request->AllUsers = NumberOption(line, L"/allusers=");
    if (wcsstr(line, L"/assoc=")) {
        int choice = NumberOption(line, L"/assoc=");
        int count = choice == 1 ? ImageRowCount : choice == 2 ? AssocSelectionSize : 0;
        for (int i = 0; i < count; ++i) buffers->associations[i] = 1;
        if (count) request->Associate = 1;
    }
    if (wcsstr(line, L"/assocallusers")) request->AssocAllUsers = 1;
    if (const wchar_t* found = wcsstr(line, L"/ini=")) {
        CutOptionValue(found, wcslen(L"/ini="), buffers->iniFolder);
        StripQuotes(buffers->iniFolder);
    }
    ReadLogOption(line, buffers->logPath);
}

int RunSilentInstall() {
    SilentRequestBuffers buffers;
    InstallRequest request;
    BuildSilentRequest(GetCommandLineW(), &buffers, &request);
    if (buffers.folderRefusal) {
        ReportRefusedTarget(&request, buffers.typedFolder, buffers.folderRefusal);
        return IDS_INVALID_TARGET;
    }
    int reported = 0;
    wchar_t installed[kPathChars] = {};
    if (RunInstall(&request, &reported, installed) && HasInstallLogPath()) {
        // A log named on the command line also says what was installed where.
        wchar_t done[kPathChars] = {};
        LoadResourceString(IDS_INSTALL_DONE, done, kPathChars);
        wchar_t entry[kDoublePathChars + 64] = {};
        StringCchPrintfW(entry, ARRAYSIZE(entry), L"%s: %s %d.%d (%s-bit), %s", done, kProductName,
                         kVersionMajor, kVersionMinor, kBitnessText, installed);
        AppendInstallLog(entry);
    }
    return reported;
}
