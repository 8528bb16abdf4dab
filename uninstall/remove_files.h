// Removes the installed files from the installation folder: the payload's
// members (folders only when they are empty afterwards), optionally the
// settings files, and the uninstaller itself when the system allows.
#pragma once
#include <stddef.h>

// Deletes every installed file member below folder (ending in a backslash),
// except the running uninstaller, then the member folders that are empty.
// Returns the number of file members that exist but could not be deleted.
int RemoveInstalledFiles(const wchar_t* folder, const wchar_t* runningExe);

// Deletes "glimmora32.ini" in folder and, when its "INI_Folder" entry
// names another settings folder, the file there too (and that folder when it
// is empty afterwards).
void RemoveSettingsFiles(const wchar_t* folder);

// The running uninstaller cannot delete itself: schedules its deletion, and
// that of the installation folder when nothing else is left in it, for the
// next start of Windows. Returns true when scheduled.
bool ScheduleSelfRemoval(const wchar_t* runningExe, const wchar_t* folder);
