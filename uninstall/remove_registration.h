// Removes what the setup registered for this installation: the viewer's
// classes, its "Applications" entry, the browse verb, its capabilities, the
// uninstall entry, and every per-user and machine-wide pointer of an
// extension to one of the viewer's ProgIDs. Each only where its command
// names a file of the installation in folder (absolute, final backslash):
// another installation's registrations, and pointers to other programs,
// stay exactly as they are.
#pragma once

// Everything but the uninstall entry, which goes last (RemoveUninstallEntry).
void RemoveRegistration(const wchar_t* folder);

// How many registrations that name a file of the installation in folder are
// still there (the viewer's classes, the "Applications" entry, the browse
// verbs, the capabilities), read back after RemoveRegistration: the
// removal is finished only at 0.
int RemainingOwnRegistrations(const wchar_t* folder);

// Whether the uninstall entry belongs to the installation in folder.
bool IsOwnUninstallEntry(const wchar_t* folder);

// The settings folder that the uninstall entry of the installation in
// folder names (kPathChars); false when it is not this installation's entry
// or names none.
bool ReadRegisteredSettingsFolder(const wchar_t* folder, wchar_t* settingsFolder);

// Deletes the uninstall entry when it belongs to the installation in folder.
// False only when it does and could not be deleted.
bool RemoveUninstallEntry(const wchar_t* folder);

// True when value names one of the viewer's file-type ProgIDs ("Glimmora."
// and a suffix), compared without regard to case.
bool IsViewerProgId(const wchar_t* value);
