#include "payload/leftovers.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/path_text.h"
#include "payload/extract_payload.h"
#include "payload/staged_members.h"

namespace {
// Matches both suffixes, kStagedSuffix and kSetAsideSuffix.
constexpr wchar_t kLeftoverPattern[] = L"*.gm_*";

// The extension's start in a file name (its last "."), or the name's end.
const wchar_t* ExtensionOf(const wchar_t* name) {
    const wchar_t* dot = wcsrchr(name, L'.');
    return dot ? dot : name + wcslen(name);
}

// True when name is stem "-" digits extension of tempFileName.
bool IsUniqueTempName(const wchar_t* name, const wchar_t* tempFileName) {
    const wchar_t* extension = ExtensionOf(tempFileName);
    size_t stem = static_cast<size_t>(extension - tempFileName);
    if (_wcsnicmp(name, tempFileName, stem) != 0 || name[stem] != L'-') return false;
    const wchar_t* p = name + stem + 1;
    const wchar_t* digits = p;
    while (*p >= L'0' && *p <= L'9') ++p;
    return p > digits && _wcsicmp(p, extension) == 0;
}
}  // namespace

bool LeftoverFolders::MayHold(const wchar_t* finalPath) {
    const wchar_t* separator = LastSeparator(finalPath);
    size_t folderChars = separator ? static_cast<size_t>(separator - finalPath) + 1 : 0;
    if (folderChars + ARRAYSIZE(kLeftoverPattern) > kLeftoverPathChars) return true;
    if (m_known && wcslen(m_folder) == folderChars && wcsncmp(m_folder, finalPath, folderChars) == 0)
        return m_any;

    wchar_t pattern[kLeftoverPathChars];
    StringCchCopyNW(pattern, kLeftoverPathChars, finalPath, folderChars);
    StringCchCopyW(m_folder, kLeftoverPathChars, pattern);
    StringCchCatW(pattern, kLeftoverPathChars, kLeftoverPattern);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        m_any = true;
    } else {
        // A folder that cannot be searched for another reason is asked
        // member by member.
        DWORD error = GetLastError();
        m_any = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    }
    m_known = true;
    return m_any;
}

bool HasStagedLeftovers(const wchar_t* finalPath) {
    wchar_t staged[kLeftoverPathChars], aside[kLeftoverPathChars];
    return (SuffixedName(finalPath, kStagedSuffix, staged, kLeftoverPathChars) && IsExistingFile(staged)) ||
           (SuffixedName(finalPath, kSetAsideSuffix, aside, kLeftoverPathChars) && IsExistingFile(aside));
}

bool ResolveStagedLeftovers(const wchar_t* finalPath) {
    bool found = false;
    wchar_t aside[kLeftoverPathChars];
    if (SuffixedName(finalPath, kSetAsideSuffix, aside, kLeftoverPathChars) && IsExistingFile(aside)) {
        found = true;
        if (GetFileAttributesW(finalPath) == INVALID_FILE_ATTRIBUTES)
            MoveFileExW(aside, finalPath, 0);
        else
            DeleteFileW(aside);
    }
    wchar_t staged[kLeftoverPathChars];
    if (SuffixedName(finalPath, kStagedSuffix, staged, kLeftoverPathChars) && IsExistingFile(staged)) {
        found = true;
        DeleteFileW(staged);
    }
    return found;
}

bool UniqueTempFileName(const wchar_t* tempFileName, unsigned n, wchar_t* out, size_t outChars) {
    const wchar_t* extension = ExtensionOf(tempFileName);
    int stem = static_cast<int>(extension - tempFileName);
    return SUCCEEDED(StringCchPrintfW(out, outChars, L"%.*s-%u%s", stem, tempFileName, n, extension));
}

void RemoveTempCopies(const wchar_t* tempFileName) {
    wchar_t path[kTempPathChars];
    if (!BuildTempFilePath(tempFileName, path)) return;
    if (IsExistingFile(path)) DeleteFileW(path);

    const wchar_t* extension = ExtensionOf(tempFileName);
    int stem = static_cast<int>(extension - tempFileName);
    wchar_t pattern[kTempPathChars];
    if (FAILED(StringCchPrintfW(pattern, kTempPathChars, L"%.*s-*%s", stem, tempFileName, extension)) ||
        !BuildTempFilePath(pattern, path))
        return;
    wchar_t* folderEnd = wcsrchr(path, L'\\') + 1;

    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsUniqueTempName(found.cFileName, tempFileName))
            continue;
        *folderEnd = L'\0';
        if (SUCCEEDED(StringCchCatW(path, kTempPathChars, found.cFileName))) DeleteFileW(path);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
