// Small helpers applied to every folder text. Paths live in buffers of
// kPathChars wide characters (259 and a terminator) unless a caller names
// another capacity.
#pragma once
#include <stddef.h>

#include "common/path_text.h"

// Removes U+0020 at both ends, in place. Leading blanks only go when the
// text is shorter than 260 characters.
void TrimSpaces(wchar_t* text);

// Appends a backslash when the text has 1 to 258 characters and does not
// end in one.
void AppendBackslash(wchar_t* text);

enum PathPart { kPathDrive = 1, kPathDirectory = 2, kPathFileName = 4, kPathExtension = 8 };

// Writes the chosen parts of a path (drive, directory, file name,
// extension, by the bits above) into out, never more than outChars.
void ComposePathParts(const wchar_t* path, wchar_t* out, size_t outChars, unsigned parts);
