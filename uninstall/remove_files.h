// Removes the installed files from the installation folder: the payload's
// members, optionally the settings files, and the uninstaller itself when
// the system allows. A folder goes only when it is empty, the
// installation's folder record says that an installation made it, and it is
// not a folder of the system or the user's profile (protected_folders.h).
//
// Nothing is deleted through a link: an entry that is a link, or that lies
// in a folder that leads elsewhere (common/contained_folder.h), stays as
// it is and is noted in the caller's LinksMet.
#pragma once
#include <stddef.h>

#include "product/path_limits.h"

class FolderRecord;

// The entries that a removal left because they lead elsewhere.
struct LinksMet {
    int count = 0;
    wchar_t first[kUninstallPathChars] = {};  // the first one met
    void Note(const wchar_t* path);
};

// Whether any file member other than the running uninstaller is in folder.
bool HasInstalledFiles(const wchar_t* folder, const wchar_t* runningExe);

// Deletes every installed file member below folder (ending in a backslash),
// except the running uninstaller, then the member folders that are empty
// and on record. Returns the number of file members that exist but could
// not be deleted; links go to links and are not counted there.
int RemoveInstalledFiles(const wchar_t* folder, const wchar_t* runningExe, const FolderRecord& record,
                         LinksMet* links);

// Deletes "glimmora32.ini" in folder and, when its "INI_Folder" entry
// names another settings folder that the uninstall entry names as well
// (registeredSettingsFolder, which only administrators can change), the
// file there too, and that folder when it is empty afterwards, on record,
// and no protected folder.
void RemoveSettingsFiles(const wchar_t* folder, const FolderRecord& record, const wchar_t* registeredSettingsFolder,
                         LinksMet* links);

// Deletes the file at path inside folder without following links; a link
// is noted in links. False when an existing file stays.
bool DeleteInsideFolder(const wchar_t* folder, const wchar_t* path, LinksMet* links);

// Whether record says that an installation made the installation folder
// itself, and the folder may be removed at all.
bool IsOwnInstallationFolder(const wchar_t* folder, const FolderRecord& record);

// The running uninstaller cannot delete itself: schedules its deletion for
// the next start of Windows. Returns true when scheduled.
bool ScheduleSelfRemoval(const wchar_t* runningExe);

// Schedules the installation folder's removal for the next start of
// Windows when nothing but the running uninstaller is left in it.
void ScheduleFolderRemoval(const wchar_t* folder, const wchar_t* runningExe);
