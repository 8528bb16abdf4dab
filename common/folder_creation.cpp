/*
 * Makes a folder with all its missing levels, and measures and undoes what a run made.
 * EnsureFolder first tries to enter the folder. Failing that, it rebuilds the path one level at a
 * time and creates each prefix that ends at a backslash. ExistingFolderPrefix is taken before
 * EnsureFolder and counts how much of the path already exists. RemoveCreatedLevels later walks
 * back from the deepest level to that count and removes only empty folders.
 */
#include "common/folder_creation.h"

#include <direct.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/current_directory.h"
#include "common/file_io.h"
#include "common/path_text.h"

namespace {
// Resolved folders may run past one path, so the level buffers below hold two.
constexpr size_t kResolveChars = kDoublePathChars;
}  // namespace

int EnsureFolder(wchar_t* path, size_t pathChars, SECURITY_ATTRIBUTES* newLevels) {
    // A null pointer, a zero-size buffer or an empty text is refused before anything is touched; a
    // text of blanks only is refused after trimming.
    if (!path || pathChars == 0 || !path[0]) return 0;
    TrimSpaces(path);
    if (!path[0]) return 0;
    AppendBackslash(path, pathChars);

    // Both _wchdir calls change the current directory, and this restores it on every return below.
    CurrentDirectoryKeeper keeper;
    // An existing folder needs nothing created; entering it is the test.
    if (_wchdir(path) == 0) return 1;

    // Rebuild the path level by level, creating each level on the way.
    wchar_t rebuilt[kPathChars] = {};
    size_t len = wcslen(path);
    size_t i = 0;
    // AppendBackslash does nothing to an empty text, so without this the two leading backslashes
    // of a UNC path would be lost from rebuilt.
    if (len >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        StringCchCopyW(rebuilt, kPathChars, L"\\\\");
        i = 2;
    }
    size_t limit = len < kPathChars ? len : kPathChars;
    // Each backslash ends a level: "C:\A\B\" tries "C:" (which exists), then "C:\A", then
    // "C:\A\B", each after its parent.
    for (; i < limit; ++i) {
        if (path[i] != L'\\') {
            wchar_t one[2] = {path[i], L'\0'};
            StringCchCatW(rebuilt, kPathChars, one);
            continue;
        }
        // Blanks before a separator are cut, so "C:\A \B\" creates "C:\A".
        TrimSpaces(rebuilt);
        // A failed creation is not checked here; the final _wchdir decides the result.
        CreateDirectoryW(rebuilt, newLevels);  // an existing level keeps its permissions
        AppendBackslash(rebuilt, kPathChars);
    }
    // The rebuilt, trimmed text replaces the caller's, which is how the normalisation reaches the
    // caller.
    StringCchCopyW(path, pathChars, rebuilt);
    AppendBackslash(path, pathChars);
    return _wchdir(path) == 0 ? 1 : 0;
}

// With only C:\A existing, "C:\A\B\" tests "C:" and then "C:\A" (both exist), stops at "C:\A\B"
// and returns 5, the length of "C:\A\".
size_t ExistingFolderPrefix(const wchar_t* folder) {
    size_t length = wcslen(folder);
    if (IsExistingFolder(folder)) return length;
    // A UNC folder's server and share are never levels of the run's own.
    size_t start = 1;
    // For "\\s\h\x\", start stops just after the backslash that ends the share, so the prefix is
    // at least "\\s\h\".
    if (length >= 2 && folder[0] == L'\\' && folder[1] == L'\\') {
        int separators = 0;
        for (start = 2; start < length && separators < 2; ++start)
            if (folder[start] == L'\\') ++separators;
    }
    wchar_t level[kResolveChars] = {};
    size_t existing = start;
    for (size_t i = start; i < length; ++i) {
        // A prefix that would not fit level is skipped rather than cut.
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
    // Each round strips the final backslashes, removes that level and cuts back to its parent:
    // "C:\A\B\C\" with prefix 5 removes "C:\A\B\C", then "C:\A\B", and then stops.
    while (length > existingPrefix) {
        while (length > existingPrefix && level[length - 1] == L'\\') --length;
        if (length <= existingPrefix) break;
        level[length] = L'\0';
        if (!RemoveDirectoryW(level)) break;  // not empty, or not ours to remove
        while (length > existingPrefix && level[length - 1] != L'\\') --length;
    }
}
