// Whether a registration or a link belongs to this installation: it names
// a file of the installation in the uninstaller's own folder. Another
// installation's commands, entries and links name files elsewhere.
#pragma once
#include <stddef.h>

// The path that text starts with: what the leading double quotes enclose,
// else the text without an icon index (",0") at its end. False when there
// is none or it does not fit into out (outChars).
bool LeadingPath(const wchar_t* text, wchar_t* out, size_t outChars);

// Whether path is one of the installation's files in folder (absolute,
// final backslash): the folder (any letter case, short or long form where
// it exists) followed by a file member's name (either separator).
bool IsInstalledPath(const wchar_t* path, const wchar_t* folder);

// LeadingPath and IsInstalledPath together: a command, a quoted path or an
// icon value that names a file of the installation in folder.
bool NamesInstalledFile(const wchar_t* text, const wchar_t* folder);
