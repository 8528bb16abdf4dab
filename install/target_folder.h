// The folder an installation goes to: the one of an earlier installation,
// the default one, and making sure that a folder exists.
#pragma once
#include <stddef.h>

// Out (kPathChars) gets the folder, with a final backslash, of a viewer whose
// open command is registered; returns 1, or 0 with an empty out.
int FindEarlierInstallation(wchar_t* out);

// Out (kPathChars) gets the program-files folder followed by "Glimmora", or
// "C:\Glimmora\" when that cannot be read. Always returns 1.
int GetDefaultTargetFolder(wchar_t* out);

// Creates every missing level of the folder in path (a buffer of pathChars,
// at least kPathChars) and normalises the text in place (no surrounding
// blanks, a final backslash). Returns 1 when the folder can be entered
// afterwards. The process's current directory is the same on return.
int EnsureFolder(wchar_t* path, size_t pathChars);
