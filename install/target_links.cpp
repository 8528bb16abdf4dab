/*
 * Searches an existing target folder for any name that a run works on and that reaches another
 * place through a junction or symbolic link. FindLinkInTarget checks the installed members, the
 * settings file, its temporary copy and the folder record, each with its suffixed work names,
 * against one ContainedFolder, and stops at the first hit. AnyLeadsElsewhere builds each path and
 * LeadsElsewhere copies the hit into found.
 */
#include "install/target_links.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/contained_folder.h"
#include "payload/folder_record.h"
#include "payload/staging_names.h"
#include "product/installed_members.h"
#include "product/product.h"

namespace {
// Whether path, or a level between folder and it, leads elsewhere; noted in found.
bool LeadsElsewhere(const ContainedFolder& folder, const wchar_t* path, wchar_t* found, size_t foundChars) {
    if (folder.Check(path) != Reach::kElsewhere) return false;
    StringCchCopyW(found, foundChars, path);
    size_t length = wcslen(found);
    // A folder member's path ends in a backslash; dropping it makes found name the link itself.
    if (length > 0 && found[length - 1] == L'\\') found[length - 1] = L'\0';  // a folder member
    return true;
}

// name below folder, and the same with each suffix (none: nullptr ends).
bool AnyLeadsElsewhere(const ContainedFolder& folder, const wchar_t* name, const wchar_t* const* suffixes,
                       wchar_t* found, size_t foundChars) {
    wchar_t path[kContainedPathChars];
    if (FAILED(StringCchPrintfW(path, kContainedPathChars, L"%s%s", folder.text(), name))) return false;
    // Member names may use forward slashes; they become backslashes before the check.
    for (wchar_t* p = path; *p; ++p)
        if (*p == L'/') *p = L'\\';
    if (LeadsElsewhere(folder, path, found, foundChars)) return true;
    for (; suffixes && *suffixes; ++suffixes) {
        wchar_t suffixed[kContainedPathChars];
        // A suffixed name that does not fit is skipped rather than cut, and the remaining suffixes
        // are still checked.
        if (SUCCEEDED(StringCchPrintfW(suffixed, kContainedPathChars, L"%s%s", path, *suffixes)) &&
            LeadsElsewhere(folder, suffixed, found, foundChars))
            return true;
    }
    return false;
}
}  // namespace

bool FindLinkInTarget(const wchar_t* folder, wchar_t* found, size_t foundChars) {
    ContainedFolder target(folder);
    if (!target.valid()) return false;
    const wchar_t* const workNames[] = {kStagedSuffix, kSetAsideSuffix, nullptr};
    const wchar_t* const recordNames[] = {kStagedSuffix, nullptr};
    for (int i = 0; i < kInstalledMemberCount; ++i)
        if (AnyLeadsElsewhere(target, kInstalledMembers[i], IsFolderMember(kInstalledMembers[i]) ? nullptr : workNames,
                              found, foundChars))
            return true;
    return AnyLeadsElsewhere(target, kSettingsFileName, nullptr, found, foundChars) ||
           AnyLeadsElsewhere(target, kSettingsTempFileName, nullptr, found, foundChars) ||
           AnyLeadsElsewhere(target, kFolderRecordFileName, recordNames, found, foundChars);
}
