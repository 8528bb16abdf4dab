#include "install/install_log.h"

#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "common/contained_folder.h"

namespace {
// The log file named for this process; empty: kInstallLogName in the
// current directory.
wchar_t g_logPath[kInstallLogPathChars] = {};
// The log was named but cannot be used: no entry is written.
bool g_logDisabled = false;

const char kClosingLine[] = "------------------------------------------------";

// Appends a wide text as 8-bit bytes, each "\n" as CR LF, to out (room for
// two bytes per character); returns the bytes added.
size_t PutLatin1(const wchar_t* text, char* out) {
    size_t used = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'\n') {
            out[used++] = '\r';
            out[used++] = '\n';
        } else {
            out[used++] = *p <= 0xFF ? static_cast<char>(*p) : '?';
        }
    }
    return used;
}

// The log file opened for appending: made new, or an existing plain file
// that is no link of any kind (reparse point, symbolic link, a second name
// of another file) and lies in the folder its name says. Anything else is
// left alone: the entry is lost, as with a log that cannot be written.
HANDLE OpenLogForAppending(const wchar_t* name) {
    constexpr DWORD kAccess = FILE_APPEND_DATA | SYNCHRONIZE;
    wchar_t full[kInstallLogPathChars];
    DWORD length = GetFullPathNameW(name, kInstallLogPathChars, full, nullptr);
    if (length == 0 || length >= kInstallLogPathChars) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileW(full, kAccess, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    wchar_t folder[kInstallLogPathChars];
    const wchar_t* separator = LastSeparator(full);
    if (!separator || FAILED(StringCchCopyNW(folder, kInstallLogPathChars, full,
                                             static_cast<size_t>(separator - full) + 1)))
        return INVALID_HANDLE_VALUE;
    Reach reach;
    file = ContainedFolder(folder).Open(full, kAccess, FILE_SHARE_READ, &reach);
    BY_HANDLE_FILE_INFORMATION info;
    if (file != INVALID_HANDLE_VALUE &&
        (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
         info.nNumberOfLinks != 1)) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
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
    wchar_t date[256] = {};
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 256))
        date[0] = L'\0';
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t time[16] = {};
    StringCchPrintfW(time, 16, L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
    if (!message) message = L"";

    // The whole entry, written at once.
    size_t chars = wcslen(date) + wcslen(time) + wcslen(message) + 8;
    HeapBlock entry(2 * chars + sizeof(kClosingLine) + 2);
    char* bytes = entry.as<char>();
    if (!bytes) return;
    size_t used = PutLatin1(date, bytes);
    used += PutLatin1(L" - ", bytes + used);
    used += PutLatin1(time, bytes + used);
    used += PutLatin1(L": ", bytes + used);
    used += PutLatin1(message, bytes + used);
    used += PutLatin1(L"\n", bytes + used);
    memcpy(bytes + used, kClosingLine, sizeof(kClosingLine) - 1);
    used += sizeof(kClosingLine) - 1;
    memcpy(bytes + used, "\r\n", 2);
    used += 2;

    ScopedHandle file(OpenLogForAppending(g_logPath[0] ? g_logPath : kInstallLogName));
    if (file.valid()) WriteAll(file.get(), bytes, static_cast<DWORD>(used));
}
