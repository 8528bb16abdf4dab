// Sizes of path buffers and the small helpers applied to every path text:
// where its last separator is, blanks at its ends, a final backslash, its
// parts.
#pragma once
#include <stddef.h>

// A path of at most 259 characters and its terminator (MAX_PATH).
constexpr size_t kPathChars = 260;
// Room for two paths, or for a path and the text around it (commands, log
// lines, folders that are resolved further).
constexpr size_t kDoublePathChars = 2 * kPathChars;

// The position of the last "/" or "\" of a path, or null.
const wchar_t* LastSeparator(const wchar_t* path);

// Removes U+0020 at both ends, in place. Leading blanks only go when the
// text is shorter than 260 characters.
void TrimSpaces(wchar_t* text);

// Appends a backslash when the text has 1 to 258 characters, does not end in
// one and the backslash fits into its buffer of textChars (a text that would
// not fit stays as it is).
void AppendBackslash(wchar_t* text, size_t textChars);

enum PathPart { kPathDrive = 1, kPathDirectory = 2, kPathFileName = 4, kPathExtension = 8 };

// Writes the chosen parts of a path (drive, directory, file name,
// extension, by the bits above) into out, never more than outChars.
void ComposePathParts(const wchar_t* path, wchar_t* out, size_t outChars, unsigned parts);
