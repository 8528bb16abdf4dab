// Links inside an existing target folder. The setup runs as administrator
// and writes, replaces, moves and deletes by name below the target; a
// junction or symbolic link there (which anyone who may change the folder
// can make) would lead those changes into another folder. A run that finds
// one changes nothing.
#pragma once
#include <stddef.h>

// Whether any name that a run works on below folder (absolute, final
// backslash) is reached through a link: the members and their folders, a
// member's staged and set-aside names, the settings file and its copy, the
// folder record and its staged file. The first such path goes to found
// (foundChars).
bool FindLinkInTarget(const wchar_t* folder, wchar_t* found, size_t foundChars);
