#include "install/target_folder.h"

#include <direct.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/current_directory.h"
#include "common/file_io.h"
#include "common/path_text.h"
#include "common/registry_read.h"
#include "install/path_helpers.h"
#include "product/path_limits.h"
#include "product/product.h"
#include "product/registry_names.h"
#include "res/resource_ids.h"

namespace {
const wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kFixedDefaultFolder[] = L"C:\\Glimmora\\";
constexpr size_t kResolveChars = kDoublePathChars;

// The folder text as EnsureFolder's rebuild leaves it, made without creating
// anything: blanks trimmed at both ends and at the end of every level, runs
// of backslashes collapsed (the two of a UNC start stay, and so does a single
// leading one). out holds outChars; false when the text does not fit.
bool NormaliseFolderText(const wchar_t* folder, wchar_t* out, size_t outChars) {
    size_t begin = 0;
    size_t end = wcslen(folder);
    while (begin < end && folder[begin] == L' ') ++begin;
    while (end > begin && folder[end - 1] == L' ') --end;
    size_t used = 0;
    auto put = [&](wchar_t c) {
        if (used + 1 >= outChars) return false;
        out[used++] = c;
        return true;
    };
    size_t i = begin;
    if (end - begin >= 2 && folder[i] == L'\\' && folder[i + 1] == L'\\') {
        put(L'\\');
        put(L'\\');
        i += 2;
    }
    for (; i < end; ++i) {
        wchar_t c = folder[i];
        if (c != L'\\') {
            if (!put(c)) return false;
            continue;
        }
        while (used > 0 && out[used - 1] == L' ') --used;
        if (used > 0 && out[used - 1] == L'\\') continue;
        if (!put(c)) return false;
    }
    out[used] = L'\0';
    return true;
}
}  // namespace

int FindEarlierInstallation(wchar_t* out) {
    out[0] = L'\0';
    wchar_t command[kOpenCommandReadChars] = {};
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kAppOpenCommandKey, nullptr, command, kOpenCommandReadChars))
        return 0;
    if (!command[0] || !wcsstr(command, kViewerExeName)) return 0;

    // A path too long for a path buffer is not cut into another folder.
    wchar_t path[kPathChars] = {};
    const wchar_t* start = command + 1;
    const wchar_t* quote = wcschr(start, L'"');
    size_t len = quote ? static_cast<size_t>(quote - start) : wcslen(start);
    if (len >= kPathChars) return 0;
    StringCchCopyNW(path, kPathChars, start, len);

    ComposePathParts(path, out, kPathChars, kPathDrive | kPathDirectory);
    AppendBackslash(out);
    return 1;
}

int GetDefaultTargetFolder(wchar_t* out) {
    StringCchCopyW(out, kPathChars, kFixedDefaultFolder);
    wchar_t programFiles[kPathChars] = {};
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProgramFilesDir",
                            programFiles, kPathChars) ||
        !programFiles[0])
        return 1;  // keep the fixed default
    AppendBackslash(programFiles);
    wchar_t folder[kPathChars] = {};
    if (FAILED(StringCchPrintfW(folder, kPathChars, L"%s%s", programFiles, kProductName)))
        return 1;
    StringCchCopyW(out, kPathChars, folder);
    return 1;
}

int ResolveTargetFolder(const wchar_t* folder, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return 0;
    out[0] = L'\0';
    wchar_t clean[kResolveChars] = {};
    if (!NormaliseFolderText(folder ? folder : L"", clean, kResolveChars)) return 0;
    if (!clean[0]) return 1;  // blanks only: nothing to resolve

    wchar_t full[kResolveChars] = {};
    DWORD length = GetFullPathNameW(clean, kResolveChars, full, nullptr);
    if (length == 0 || length >= kResolveChars) return 0;
    wchar_t resolved[kResolveChars] = {};
    if (!NormaliseFolderText(full, resolved, kResolveChars)) return 0;
    AppendBackslash(resolved);
    if (FAILED(StringCchCopyW(out, outChars, resolved))) {
        out[0] = L'\0';
        return 0;
    }
    size_t resolvedLength = wcslen(resolved);
    bool complete = resolvedLength > 0 && resolved[resolvedLength - 1] == L'\\';
    return complete && resolvedLength <= kMaxTargetFolderChars ? 1 : 0;
}

int TargetFolderRefusal(const wchar_t* resolved) {
    size_t length = wcslen(resolved);
    if (length == 3 && resolved[1] == L':' && resolved[2] == L'\\') return IDS_TARGET_DRIVE_ROOT;
    if (length > 2 && resolved[0] == L'\\' && resolved[1] == L'\\') {
        // \\server\share\ and nothing below it.
        int separators = 0;
        for (size_t i = 2; i < length; ++i)
            if (resolved[i] == L'\\') ++separators;
        if (separators <= 2) return IDS_TARGET_DRIVE_ROOT;
    }
    wchar_t windows[kPathChars] = {};
    UINT got = GetWindowsDirectoryW(windows, kPathChars);
    if (got == 0 || got >= kPathChars) return 0;
    AppendBackslash(windows);
    size_t windowsLength = wcslen(windows);
    if (length >= windowsLength && _wcsnicmp(resolved, windows, windowsLength) == 0)
        return IDS_TARGET_WINDOWS_FOLDER;
    return 0;
}

int EnsureFolder(wchar_t* path, size_t pathChars) {
    if (!path || pathChars == 0 || !path[0]) return 0;
    TrimSpaces(path);
    if (!path[0]) return 0;
    AppendBackslash(path);

    CurrentDirectoryKeeper keeper;
    if (_wchdir(path) == 0) return 1;

    // Rebuild the path level by level, creating each level on the way.
    wchar_t rebuilt[kPathChars] = {};
    size_t len = wcslen(path);
    size_t i = 0;
    if (len >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        StringCchCopyW(rebuilt, kPathChars, L"\\\\");
        i = 2;
    }
    size_t limit = len < kPathChars ? len : kPathChars;
    for (; i < limit; ++i) {
        if (path[i] != L'\\') {
            wchar_t one[2] = {path[i], L'\0'};
            StringCchCatW(rebuilt, kPathChars, one);
            continue;
        }
        TrimSpaces(rebuilt);
        _wmkdir(rebuilt);
        AppendBackslash(rebuilt);
    }
    StringCchCopyW(path, pathChars, rebuilt);
    AppendBackslash(path);
    return _wchdir(path) == 0 ? 1 : 0;
}

size_t ExistingFolderPrefix(const wchar_t* folder) {
    size_t length = wcslen(folder);
    if (IsExistingFolder(folder)) return length;
    // A UNC folder's server and share are never levels of the run's own.
    size_t start = 1;
    if (length >= 2 && folder[0] == L'\\' && folder[1] == L'\\') {
        int separators = 0;
        for (start = 2; start < length && separators < 2; ++start)
            if (folder[start] == L'\\') ++separators;
    }
    wchar_t level[kResolveChars] = {};
    size_t existing = start;
    for (size_t i = start; i < length; ++i) {
        if (folder[i] != L'\\' || i + 1 >= kResolveChars) continue;
        StringCchCopyNW(level, kResolveChars, folder, i);
        if (!IsExistingFolder(level)) break;
        existing = i + 1;
    }
    return existing;
}

void RemoveCreatedLevels(const wchar_t* folder, size_t existingPrefix) {
    wchar_t level[kResolveChars] = {};
    if (FAILED(StringCchCopyW(level, kResolveChars, folder))) return;
    size_t length = wcslen(level);
    while (length > existingPrefix) {
        while (length > existingPrefix && level[length - 1] == L'\\') --length;
        if (length <= existingPrefix) break;
        level[length] = L'\0';
        if (!RemoveDirectoryW(level)) break;  // not empty, or not ours to remove
        while (length > existingPrefix && level[length - 1] != L'\\') --length;
    }
}
