/*
 * Resolves what an interrupted run left beside member files: a staged file is deleted, and a
 * set-aside file is moved back when the final name is missing and deleted otherwise.
 * LeftoverFolders runs one wildcard search per folder and remembers only the folder it asked last.
 * Members that follow one another in the same folder therefore share that answer.
 * RecoverInterruptedRun handles the member files, then the settings leftovers, then the archive's
 * temporary copies.
 */
#include "payload/leftovers.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/path_text.h"
#include "payload/archive_temp_copy.h"
#include "common/contained_folder.h"
#include "payload/member_files.h"
#include "product/installed_members.h"
#include "settings/settings_leftovers.h"

bool LeftoverFolders::MayHold(const wchar_t* finalPath) {
    const wchar_t* separator = LastSeparator(finalPath);
    size_t folderChars = separator ? static_cast<size_t>(separator - finalPath) + 1 : 0;
    // A folder whose search pattern would not fit is answered true, so its members are checked by
    // name instead.
    if (folderChars + ARRAYSIZE(kLeftoverPattern.text) > kLeftoverPathChars) return true;
    // For "Plugins\a.dll" followed by "Plugins\b.dll", both folder parts are the 8 characters
    // "Plugins\", so the second call reuses the answer; a bare name has an empty folder part.
    if (m_known && wcslen(m_folder) == folderChars && wcsncmp(m_folder, finalPath, folderChars) == 0)
        return m_any;

    wchar_t pattern[kLeftoverPathChars];
    StringCchCopyNW(pattern, kLeftoverPathChars, finalPath, folderChars);
    StringCchCopyW(m_folder, kLeftoverPathChars, pattern);
    StringCchCatW(pattern, kLeftoverPathChars, kLeftoverPattern.text);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        m_any = true;
    } else {
        // A folder that cannot be searched for another reason is asked
        // member by member.
        DWORD error = GetLastError();
        // Only "not found" errors count as a folder without leftovers; any other error answers
        // true.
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

bool ResolveStagedLeftovers(const ContainedFolder& folder, const wchar_t* finalPath) {
    bool found = false;
    wchar_t aside[kLeftoverPathChars];
    if (SuffixedName(finalPath, kSetAsideSuffix, aside, kLeftoverPathChars) && IsExistingFile(aside)) {
        found = true;
        // Through checked handles only: a set-aside name that is a link
        // stays as it is, and so does whatever it leads to.
        if (folder.Check(finalPath) == Reach::kMissing)
            folder.Move(aside, finalPath);
        else
            folder.Delete(aside);
    }
    wchar_t staged[kLeftoverPathChars];
    if (SuffixedName(finalPath, kStagedSuffix, staged, kLeftoverPathChars) && IsExistingFile(staged)) {
        found = true;
        folder.Delete(staged);
    }
    return found;
}

void ResolveMemberLeftovers(const wchar_t* folder, const wchar_t* const* members, int count) {
    ContainedFolder contained(folder);
    LeftoverFolders folders;
    for (int i = 0; i < count; ++i) {
        size_t length = wcslen(members[i]);
        // Names that are empty or end in a separator are folder members, which have no staged or
        // set-aside files.
        if (length == 0 || IsNameSeparator(members[i][length - 1])) continue;  // a folder member
        wchar_t path[kLeftoverPathChars];
        if (FAILED(StringCchPrintfW(path, kLeftoverPathChars, L"%s%s", folder, members[i]))) continue;
        // Converting separators puts every member path in one form, so members of the same folder
        // compare equal to the cached folder in MayHold.
        for (wchar_t* p = path; *p; ++p)
            if (*p == L'/') *p = L'\\';
        if (folders.MayHold(path)) ResolveStagedLeftovers(contained, path);
    }
}

void RecoverInterruptedRun(const wchar_t* folder) {
    ResolveMemberLeftovers(folder, kInstalledMembers, kInstalledMemberCount);
    RemoveSettingsLeftovers(folder);
    RemoveTempCopies(kPayloadTempFileName);
}
