/*
 * Checks archive member names and prepares their place on disk. IsSafeMemberName rejects a name
 * before anything is made. MakeDirectoryPath then creates the folders level by level and notes
 * each new one in StagedMembers, so that it can be removed again. The time setters stamp a file
 * with the member's DOS date and time.
 */
#include "payload/member_files.h"

#include <direct.h>
#include <errno.h>
#include <wchar.h>
#include <strsafe.h>

#include "common/owners.h"
#include "payload/staged_members.h"
#include "payload/staging_names.h"

namespace {
bool IsOnlyDotsAndBlanks(const wchar_t* begin, const wchar_t* end) {
    for (const wchar_t* p = begin; p < end; ++p)
        if (*p != L'.' && *p != L' ') return false;
    return true;
}
}  // namespace

bool IsNameSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

int IsSafeMemberName(const wchar_t* name) {
    if (!name || !name[0] || IsNameSeparator(name[0]) || wcschr(name, L':')) return 0;
    const wchar_t* part = name;
    for (const wchar_t* p = name;; ++p) {
        if (*p && !IsNameSeparator(*p)) continue;
        // A part is checked when its separator or the end is reached: in "a/../b" the part ".."
        // returns 0; an empty part, as in "a//b", is skipped.
        if (p > part && IsOnlyDotsAndBlanks(part, p)) return 0;
        if (!*p) return 1;
        part = p + 1;
    }
}

void MakeDirectoryPath(const wchar_t* path, StagedMembers* made) {
    if (!path || !path[0]) return;
    wchar_t copy[kStagedNameChars] = {};
    if (FAILED(StringCchCopyW(copy, kStagedNameChars, path))) return;
    size_t length = wcslen(copy);
    if (copy[length - 1] == L'/') copy[--length] = L'\0';
    if (length == 0) return;
    if (_wmkdir(copy) == 0) {
        if (made) made->NoteFolderMade(copy);
        return;
    }
    // When the whole path cannot be made at once, each prefix is made in turn ("x", "x/y",
    // "x/y/z"); a level that already exists just fails, and the walk goes on.
    for (size_t i = 1; i <= length; ++i) {
        if (copy[i] != L'\0' && !IsNameSeparator(copy[i])) continue;
        wchar_t kept = copy[i];
        copy[i] = L'\0';
        if (_wmkdir(copy) == 0) {
            if (made) made->NoteFolderMade(copy);
        } else if (errno == ENOENT) {
            return;  // a parent is missing
        }
        copy[i] = kept;
    }
}

bool SetHandleTimesFromDos(HANDLE file, unsigned long dosDateTime) {
    FILETIME local, utc;
    if (!DosDateTimeToFileTime(HIWORD(dosDateTime), LOWORD(dosDateTime), &local)) return false;
    if (!LocalFileTimeToFileTime(&local, &utc)) return false;
    return SetFileTime(file, &utc, nullptr, &utc) != 0;
}

void SetFileTimesFromDos(const wchar_t* path, unsigned long dosDateTime) {
    ScopedHandle file(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) SetHandleTimesFromDos(file.get(), dosDateTime);
}
