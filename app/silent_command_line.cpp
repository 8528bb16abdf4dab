#include "app/silent_command_line.h"

#include <limits.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "app/product.h"
#include "install/install_request.h"
#include "install/path_helpers.h"
#include "install/run_install.h"
#include "install/target_folder.h"
#include "shell/format_table.h"

namespace {
// The value of a number option, or 0 when the option is absent.
int NumberOption(const wchar_t* line, const wchar_t* option) {
    const wchar_t* found = wcsstr(line, option);
    if (!found) return 0;
    wchar_t value[kOptionValueChars] = {};
    CutOptionValue(found, wcslen(option), value);
    return ParseDecimalOption(value);
}
}  // namespace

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
    StringCchCopyNW(line, kCommandLineCopyChars, commandLine ? commandLine : L"",
                    kCommandLineCopyChars - 1);

    if (const wchar_t* found = wcsstr(line, L"/folder=")) {
        CutOptionValue(found, wcslen(L"/folder="), targetFolder);
        StripQuotes(targetFolder);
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
}

int RunSilentInstall() {
    SilentRequestBuffers buffers;
    InstallRequest request;
    BuildSilentRequest(GetCommandLineW(), &buffers, &request);
    int reported = 0;
    RunInstall(&request, &reported);
    return reported;
}
