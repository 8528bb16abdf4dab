// The permissions of the installation's folder. The levels that a run makes
// get the installation's own protected permissions (FolderSecurity), unless
// they lie in one of the system's program-files folders, which keep other
// users out already and are inherited as they are. A folder that existed
// before keeps its permissions: the user chose it.
#pragma once
#include <stddef.h>

// Whether the levels of folder (absolute, with a final backslash) beyond
// its first existingPrefix characters, which name folders that exist now
// (ExistingFolderPrefix), need permissions of their own.
bool NewLevelsNeedProtection(const wchar_t* folder, size_t existingPrefix);
