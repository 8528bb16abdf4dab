#include "install/target_folder.h"

#include <direct.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "app/product.h"
#include "install/current_directory.h"
#include "install/path_helpers.h"
#include "install/registry_read.h"

namespace {
const wchar_t kOpenCommandKey[] = L"SOFTWARE\\Classes\\Glimmora\\shell\\open\\command";
const wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kFixedDefaultFolder[] = L"C:\\Glimmora\\";
}  // namespace

int FindEarlierInstallation(wchar_t* out) {
    out[0] = L'\0';
    wchar_t command[kPathChars] = {};
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kOpenCommandKey, nullptr, command, kPathChars))
        return 0;
    if (!command[0] || !wcsstr(command, kViewerExeName)) return 0;

    wchar_t path[kPathChars] = {};
    const wchar_t* start = command + 1;
    const wchar_t* quote = wcschr(start, L'"');
    size_t len = quote ? static_cast<size_t>(quote - start) : wcslen(start);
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
