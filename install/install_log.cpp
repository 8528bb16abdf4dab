#include "install/install_log.h"

#include <stdio.h>
#include <windows.h>
#include <strsafe.h>

namespace {
// The log file named for this process; empty: kInstallLogName in the
// current directory.
wchar_t g_logPath[kInstallLogPathChars] = {};
// The log was named but cannot be used: no entry is written.
bool g_logDisabled = false;

const char kClosingLine[] = "------------------------------------------------";

// Writes a wide text as 8-bit bytes, each "\n" as CR LF.
void WriteLatin1(FILE* file, const wchar_t* text) {
    char chunk[512];
    size_t used = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (used + 2 > sizeof(chunk)) {
            fwrite(chunk, 1, used, file);
            used = 0;
        }
        if (*p == L'\n') {
            chunk[used++] = '\r';
            chunk[used++] = '\n';
        } else {
            chunk[used++] = *p <= 0xFF ? static_cast<char>(*p) : '?';
        }
    }
    fwrite(chunk, 1, used, file);
}
}  // namespace

bool SetInstallLogPath(const wchar_t* path) {
    g_logPath[0] = L'\0';
    g_logDisabled = false;
    if (!path || !path[0]) return false;
    wchar_t full[kInstallLogPathChars] = {};
    DWORD length = GetFullPathNameW(path, kInstallLogPathChars, full, nullptr);
    if (length == 0 || length >= kInstallLogPathChars ||
        FAILED(StringCchCopyW(g_logPath, kInstallLogPathChars, full))) {
        DisableInstallLog();
        return false;
    }
    return true;
}

void DisableInstallLog() {
    g_logPath[0] = L'\0';
    g_logDisabled = true;
}

bool HasInstallLogPath() { return g_logPath[0] != L'\0'; }

void AppendInstallLog(const wchar_t* message) {
    if (g_logDisabled) return;
    FILE* file = _wfopen(g_logPath[0] ? g_logPath : kInstallLogName, L"ab");
    if (!file) return;

    wchar_t date[256] = {};
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 256))
        date[0] = L'\0';
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t time[16] = {};
    StringCchPrintfW(time, 16, L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);

    WriteLatin1(file, date);
    WriteLatin1(file, L" - ");
    WriteLatin1(file, time);
    WriteLatin1(file, L": ");
    WriteLatin1(file, message ? message : L"");
    WriteLatin1(file, L"\n");
    fwrite(kClosingLine, 1, sizeof(kClosingLine) - 1, file);
    fwrite("\r\n", 1, 2, file);
    fclose(file);
}
