// The UTF-16LE form of the viewer's settings file: a byte-order mark, a
// comment header, then the lines of the file converted from the form it
// was in (the ANSI code page, UTF-8 or UTF-16BE with their byte-order marks).
#pragma once
#include <stdio.h>

// The forms of text that the profile functions read, told by the file's
// first bytes: FF FE, FE FF, EF BB BF, or none (the ANSI code page).
enum class SettingsTextForm { kAnsi, kUtf8, kUtf16Le, kUtf16Be };

// The form of the open file; reading starts again at the beginning
// afterwards.
SettingsTextForm ReadSettingsTextForm(FILE* file);

// Writes the UTF-16LE form of the settings text in source (the byte-order
// mark, the header line, then every line converted from the source's form,
// line ends unchanged) into a new file at target; a null source gives the
// header alone. *pieces counts the pieces converted; *created (may be null)
// says whether the target could be created. True when all of it reached the
// disk; otherwise (also for bytes that are not text of the source's form,
// or a source in UTF-16LE already) the target is removed.
bool WriteSettingsInUtf16(FILE* source, const wchar_t* target, int* pieces, bool* created = nullptr);

// Whether the open file begins with the UTF-16LE byte-order mark FF FE;
// reading starts again at the beginning afterwards.
bool StartsWithUtf16Mark(FILE* file);

// Whether the ANSI code page holds text exactly, so that an ANSI settings
// file reads it back unchanged.
bool HoldsInAnsiCodePage(const wchar_t* text);

// Converts the settings file at path (ANSI, UTF-8 or UTF-16BE) into UTF-16LE
// with a byte-order mark and a comment header, by way of
// "glimmora32.ini_temp" beside it, which replaces the file only when every
// entry reads back through the profile functions as the file holds it.
// Returns 1 when the file was converted, is UTF-16LE already, or is missing
// or empty. Returns 0 when the conversion failed: the copy could not be
// made or completed, did not read back the same, or could not replace the
// file. The former file is then unchanged and no copy is left beside it.
int ConvertSettingsFileToUnicode(const wchar_t* path);
