// Making a folder with every missing level, and removing again the levels
// that a failed run made.
#pragma once
#include <stddef.h>
#include <windows.h>

// Creates every missing level of the folder in path (a buffer of pathChars,
// at least kPathChars) and normalises the text in place (no surrounding
// blanks, a final backslash). The levels it makes get newLevels' security
// (FolderSecurity), or inherit their parent's without it. Returns 1 when
// the folder can be entered afterwards. The process's current directory is
// the same on return.
int EnsureFolder(wchar_t* path, size_t pathChars, SECURITY_ATTRIBUTES* newLevels = nullptr);

// The number of leading characters of folder (absolute, with a final
// backslash) that name folders existing now: the text up to and including
// the backslash after the deepest existing level. Taken before EnsureFolder,
// it tells which levels a run made itself.
size_t ExistingFolderPrefix(const wchar_t* folder);

// Removes, deepest first, the levels of folder beyond its first
// existingPrefix characters, each only while it is empty: what a failed run
// made and left unused, and nothing that was there before it.
void RemoveCreatedLevels(const wchar_t* folder, size_t existingPrefix);
