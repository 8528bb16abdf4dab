#include "uninstall/remove_files.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/path_text.h"
#include "payload/folder_record.h"
#include "product/path_limits.h"
#include "settings/settings_file.h"
#include "uninstall/installed_files.h"
#include "uninstall/protected_folders.h"

namespace {
bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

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

// Removes folder when it is empty and no protected folder.
void RemoveFolderIfEmpty(const wchar_t* folder) {
    if (!IsProtectedFolder(folder)) RemoveDirectoryW(folder);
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

int RemoveInstalledFiles(const wchar_t* folder, const wchar_t* runningExe, const FolderRecord& record) {
    int left = 0;
    wchar_t path[kUninstallPathChars];
    for (int i = 0; i < kInstalledMemberCount; ++i) {
        const wchar_t* member = kInstalledMembers[i];
        if (IsFolderMember(member) || !MemberPath(folder, member, path)) continue;
        if (runningExe && _wcsicmp(path, runningExe) == 0) continue;
        if (!Exists(path)) continue;
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path)) ++left;
    }
    // Folders last, deepest first; a folder with the user's own files stays,
    // and so does one that was there before the installation.
    for (int i = kInstalledMemberCount - 1; i >= 0; --i)
        if (IsFolderMember(kInstalledMembers[i]) && IsRecordedMemberFolder(kInstalledMembers[i], record) &&
            MemberPath(folder, kInstalledMembers[i], path))
            RemoveFolderIfEmpty(path);
    return left;
}

void RemoveSettingsFiles(const wchar_t* folder, const FolderRecord& record) {
    wchar_t programIni[kUninstallPathChars];
    if (FAILED(StringCchPrintfW(programIni, kUninstallPathChars, L"%s%s", folder, kSettingsFileName))) return;
    wchar_t settingsFolder[kPathChars];
    wchar_t settingsIni[kPathChars];
    if (ReadSettingsRedirection(programIni, settingsFolder) &&
        SUCCEEDED(StringCchPrintfW(settingsIni, kPathChars, L"%s%s", settingsFolder, kSettingsFileName))) {
        DeleteFileW(settingsIni);
        FolderRecord one;
        if (one.Add(settingsFolder) && record.Has(one.name(0))) RemoveFolderIfEmpty(settingsFolder);
    }
    DeleteFileW(programIni);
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
    if (HoldsOnly(folder, exeName)) MoveFileExW(folder, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}
