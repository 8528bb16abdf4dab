// Small helpers applied to every folder text. Paths live in buffers of
// kPathChars wide characters (259 and a terminator) unless a caller names
// another capacity.
#pragma once
#include <stddef.h>

constexpr size_t kPathChars = 260;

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

// The position of the last "/" or "\" of a path, or null.
const wchar_t* LastSeparator(const wchar_t* path);

// Whether path names a folder that exists.
bool IsExistingFolder(const wchar_t* path);

// Whether path names a file (not a folder) that exists.
bool IsExistingFile(const wchar_t* path);

// Whether path names a file (not a folder) of exactly bytes bytes on disk.
bool HasFileSize(const wchar_t* path, unsigned long long bytes);
