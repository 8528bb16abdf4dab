/*
 * Finds and clears what an interrupted setup run left in the installation folder. Leftovers are
 * looked for beside each file member and as the folder record's staged file. ReadFolderRecords
 * merges that staged record into the main one, and RemoveSetupLeftovers recovers the interrupted
 * run before deleting the staged record.
 */
#include "uninstall/remove_leftovers.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "payload/folder_record.h"
#include "payload/leftovers.h"
#include "product/path_limits.h"
#include "uninstall/installed_files.h"
#include "uninstall/remove_files.h"

namespace {
// folder + member for file members only: their leftovers stand beside them.
bool FileMemberPath(const wchar_t* folder, const wchar_t* member, wchar_t* out) {
    return !IsFolderMember(member) && MemberPath(folder, member, out);
}

// The folder record's staged file, which a run ended while writing the
// record leaves.
bool StagedRecordIn(const wchar_t* folder, wchar_t* out) {
    wchar_t record[kUninstallPathChars];
    return SUCCEEDED(StringCchPrintfW(record, kUninstallPathChars, L"%s%s", folder, kFolderRecordFileName)) &&
           StagedRecordPath(record, out, kUninstallPathChars);
}
}  // namespace

bool HasSetupLeftovers(const wchar_t* folder) {
    wchar_t path[kUninstallPathChars];
    for (int i = 0; i < kInstalledMemberCount; ++i)
        if (FileMemberPath(folder, kInstalledMembers[i], path) && HasStagedLeftovers(path)) return true;
    // The staged record counts only when its file exists.
    return StagedRecordIn(folder, path) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool ReadFolderRecords(const wchar_t* folder, FolderRecord* record) {
    wchar_t path[kUninstallPathChars];
    FolderRecord staged;
    bool found = false;
    if (SUCCEEDED(StringCchPrintfW(path, kUninstallPathChars, L"%s%s", folder, kFolderRecordFileName)))
        found = record->Read(path);
    if (StagedRecordIn(folder, path) && staged.Read(path)) {
        // A folder named only in the staged record still counts as made by an installation.
        record->AddAll(staged);
        found = true;
    }
    return found;
}

void RemoveSetupLeftovers(const wchar_t* folder) {
    RecoverInterruptedRun(folder);
    wchar_t path[kUninstallPathChars];
    // No LinksMet: a staged record that is a link stays unnoted.
    if (StagedRecordIn(folder, path)) DeleteInsideFolder(folder, path, nullptr);
}
