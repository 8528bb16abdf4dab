// Shortcut files of an installation: the viewer and thumbnails links on the
// desktop and the start-menu group "Glimmora", for the current user or for
// all users. Links are made through the shell's link object; an existing
// link of the same name is overwritten, nothing is read back.
#pragma once
#include <stddef.h>

// Out (at least kPathChars) gets the folder of the CSIDL with a final
// backslash; the Windows folder when the shell cannot name it. Always 1.
int GetSpecialFolderPath(wchar_t* out, int csidl);

// Saves a link on the (common) desktop. iconFile, description and arguments
// may be null. True when the link file was saved.
bool CreateDesktopShortcut(const wchar_t* target, const wchar_t* linkName, const wchar_t* iconFile,
                           const wchar_t* description, const wchar_t* arguments, int iconIndex,
                           int allUsers);

// Saves folder (ending in a backslash) + linkName pointing at target, without
// a description. arguments and iconFile may be null. True when saved.
bool CreateShortcutInFolder(const wchar_t* folder, const wchar_t* linkName, const wchar_t* target,
                            const wchar_t* arguments, const wchar_t* iconFile, int iconIndex);

// Makes the group "Glimmora" under the (common) programs folder with its
// links to the files of installFolder (ending in a backslash), and removes
// the viewer links of versions 4.54 and 4.53 from it.
void CreateStartMenuGroup(const wchar_t* installFolder, int allUsers);
