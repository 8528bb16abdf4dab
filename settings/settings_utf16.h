// The UTF-16LE form of the viewer's settings file: a byte-order mark, a
// comment header, then the lines of the ANSI file converted from the ANSI
// code page.
#pragma once
#include <stdio.h>

// Writes the UTF-16LE form of the ANSI settings text in source (the
// byte-order mark, the header line, then every line converted from the ANSI
// code page, line ends unchanged) into a new file at target; a null source
// gives the header alone. *pieces counts the pieces converted; *created
// (may be null) says whether the target could be created. True when all of
// it reached the disk; otherwise the target is removed.
bool WriteSettingsInUtf16(FILE* source, const wchar_t* target, int* pieces, bool* created = nullptr);

// Whether the open file begins with the UTF-16LE byte-order mark FF FE;
// reading starts again at the beginning afterwards.
bool StartsWithUtf16Mark(FILE* file);

// Whether the ANSI code page holds text exactly, so that an ANSI settings
// file reads it back unchanged.
bool HoldsInAnsiCodePage(const wchar_t* text);

// Converts the ANSI settings file at path into UTF-16LE with a byte-order
// mark and a comment header, by way of "glimmora32.ini_temp" beside it.
// Returns 1 when the file was converted, is UTF-16 already, is missing or
// empty, or the temporary file cannot be created. Returns 0 when the
// conversion failed: a write that did not complete (the temporary file is
// removed) or a replacement that did not succeed (it stays beside the file).
// The former file is then unchanged.
int ConvertSettingsFileToUnicode(const wchar_t* path);
