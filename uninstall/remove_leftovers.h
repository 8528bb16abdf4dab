// What a setup run that was ended in its file phase left in the
// installation folder: members' staged and set-aside files, the settings
// conversion's temporary file, and the archive's copy in the temporary
// folder.
#pragma once

class FolderRecord;

// True when a member of the installation has a staged or set-aside file
// beside it in folder (ending in a backslash), or the folder record has.
bool HasSetupLeftovers(const wchar_t* folder);

// Puts set-aside files back where their member is missing and removes every
// other leftover, so that removing the installed files leaves none.
void RemoveSetupLeftovers(const wchar_t* folder);

// Reads the folder record in folder (ending in a backslash), together with
// the staged one that a run ended while writing it left; false when there
// is neither.
bool ReadFolderRecords(const wchar_t* folder, FolderRecord* record);
