#include "uninstall/remove_files.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/contained_folder.h"
#include "common/path_text.h"
#include "payload/folder_record.h"
#include "product/path_limits.h"
#include "settings/settings_file.h"
#include "uninstall/installed_files.h"
#include "uninstall/protected_folders.h"

namespace {
bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Whether a deletion left nothing behind; a link is noted.
bool Gone(Reach result, const wchar_t* path, LinksMet* links) {
    if (result == Reach::kElsewhere && links) links->Note(path);
    return result == Reach::kInside || result == Reach::kMissing;
}

// True when folder holds nothing but the file named only.
bool HoldsOnly(const wchar_t* folder, const wchar_t* only) {
    wchar_t pattern[kUninstallPathChars];
    if (FAILED(StringCchPrintfW(pattern, kUninstallPathChars, L"%s*", folder))) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool onlyThat = true;
    do {
        if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
        if (_wcsicmp(found.cFileName, only) != 0) onlyThat = false;
    } while (onlyThat && FindNextFileW(search, &found));
    FindClose(search);
    return onlyThat;
}

// Whether the folder member's folder is on record as made by an installation.
bool IsRecordedMemberFolder(const wchar_t* member, const FolderRecord& record) {
    FolderRecord one;  // gives the name the record's form
    return one.Add(member) && record.Has(one.name(0));
}

// Removes folder (below within) when it is empty and no protected folder;
// a folder that leads elsewhere stays and is noted.
void RemoveFolderIfEmpty(const ContainedFolder& within, const wchar_t* folder, LinksMet* links) {
    if (!IsProtectedFolder(folder)) Gone(within.Delete(folder), folder, links);
}

// The folder that holds folder (no final backslash), with its final one.
bool ParentOf(const wchar_t* folder, wchar_t* parent, size_t parentChars) {
    const wchar_t* separator = LastSeparator(folder);
    return separator && SUCCEEDED(StringCchCopyNW(parent, parentChars, folder,
                                                  static_cast<size_t>(separator - folder) + 1));
}

bool SameFolder(const wchar_t* a, const wchar_t* b) {
    wchar_t normalA[kUninstallPathChars], normalB[kUninstallPathChars];
    return NormalizeFolder(a, normalA, kUninstallPathChars) && NormalizeFolder(b, normalB, kUninstallPathChars) &&
           _wcsicmp(normalA, normalB) == 0;
}
}  // namespace

bool HasInstalledFiles(const wchar_t* folder, const wchar_t* runningExe) {
    wchar_t path[kUninstallPathChars];
    for (int i = 0; i < kInstalledMemberCount; ++i) {
        const wchar_t* member = kInstalledMembers[i];
        if (IsFolderMember(member) || !MemberPath(folder, member, path)) continue;
        if (runningExe && _wcsicmp(path, runningExe) == 0) continue;
        if (Exists(path)) return true;
    }
    return false;
}

void LinksMet::Note(const wchar_t* path) {
    if (count++ == 0) StringCchCopyW(first, ARRAYSIZE(first), path);
}

bool DeleteInsideFolder(const wchar_t* folder, const wchar_t* path, LinksMet* links) {
    return Gone(ContainedFolder(folder).Delete(path), path, links);
}

int RemoveInstalledFiles(const wchar_t* folder, const wchar_t* runningExe, const FolderRecord& record,
                         LinksMet* links) {
    ContainedFolder own(folder);
    int left = 0;
    wchar_t path[kUninstallPathChars];
    for (int i = 0; i < kInstalledMemberCount; ++i) {
        const wchar_t* member = kInstalledMembers[i];
        if (IsFolderMember(member) || !MemberPath(folder, member, path)) continue;
        if (runningExe && _wcsicmp(path, runningExe) == 0) continue;
        Reach result = own.Delete(path);
        if (!Gone(result, path, links) && result != Reach::kElsewhere) ++left;
    }
    // Folders last, deepest first; a folder with the user's own files stays,
    // and so does one that was there before the installation.
    for (int i = kInstalledMemberCount - 1; i >= 0; --i)
        if (IsFolderMember(kInstalledMembers[i]) && IsRecordedMemberFolder(kInstalledMembers[i], record) &&
            MemberPath(folder, kInstalledMembers[i], path))
            RemoveFolderIfEmpty(own, path, links);
    return left;
}

void RemoveSettingsFiles(const wchar_t* folder, const FolderRecord& record, const wchar_t* registeredSettingsFolder,
                         LinksMet* links) {
    wchar_t programIni[kUninstallPathChars];
    if (FAILED(StringCchPrintfW(programIni, kUninstallPathChars, L"%s%s", folder, kSettingsFileName))) return;
    wchar_t settingsFolder[kPathChars];
    wchar_t settingsIni[kPathChars];
    // The settings file's own entry is one that users may have changed: it
    // counts only where the uninstall entry names the same folder.
    if (registeredSettingsFolder && registeredSettingsFolder[0] &&
        ReadSettingsRedirection(programIni, settingsFolder) && SameFolder(settingsFolder, registeredSettingsFolder) &&
        SUCCEEDED(StringCchPrintfW(settingsIni, kPathChars, L"%s%s", settingsFolder, kSettingsFileName))) {
        DeleteInsideFolder(settingsFolder, settingsIni, links);
        FolderRecord one;
        wchar_t normal[kPathChars], parent[kPathChars];
        if (one.Add(settingsFolder) && record.Has(one.name(0)) &&
            NormalizeFolder(settingsFolder, normal, kPathChars) && ParentOf(normal, parent, kPathChars))
            RemoveFolderIfEmpty(ContainedFolder(parent), normal, links);
    }
    DeleteInsideFolder(folder, programIni, links);
}

bool IsOwnInstallationFolder(const wchar_t* folder, const FolderRecord& record) {
    return record.Has(kInstallationFolderEntry) && !IsProtectedFolder(folder);
}

bool ScheduleSelfRemoval(const wchar_t* runningExe) {
    return MoveFileExW(runningExe, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

void ScheduleFolderRemoval(const wchar_t* folder, const wchar_t* runningExe) {
    wchar_t exeName[kPathChars];
    ComposePathParts(runningExe, exeName, kPathChars, kPathFileName | kPathExtension);
    wchar_t normal[kUninstallPathChars], parent[kUninstallPathChars];
    if (!NormalizeFolder(folder, normal, kUninstallPathChars) || !ParentOf(normal, parent, kUninstallPathChars)) return;
    // Scheduled by its name: only while that name is the folder itself.
    if (HoldsOnly(folder, exeName) && ContainedFolder(parent).Check(normal) == Reach::kInside)
        MoveFileExW(folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}
