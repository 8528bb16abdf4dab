// The registry entries of the application as a whole: its own ProgID and
// "Applications" entry, the browse verb of folders and drives, the entry in
// the list of installed programs, and its capabilities on Vista and later.
// Every run rewrites them with its own folder.
#pragma once

// Adds "Durchsuchen mit &Glimmora" to the context menu of folders and drives.
void RegisterBrowseVerb(const wchar_t* viewerExePath);

// The viewer's ProgID "Glimmora" (without an icon of its own) and its
// "Applications" entry, both opening files with openCommand.
void RegisterApplication(const wchar_t* openCommand);

// The Uninstall key with its nine values. installFolder ends in a backslash.
void RegisterUninstallEntry(const wchar_t* installFolder, const wchar_t* viewerExePath);

// The settings folder given with "/ini=" in the uninstall entry (which only
// administrators can change), or no such value when settingsFolder is empty
// or null: the uninstaller deletes settings outside the installation folder
// only where this entry names them.
void RegisterSettingsFolder(const wchar_t* settingsFolder);

// "SOFTWARE\Glimmora" with its open command and capabilities, the empty
// FileAssociations key the association pass fills, and the line under
// "RegisteredApplications" when that key exists.
void RegisterCapabilities(const wchar_t* viewerExePath);
