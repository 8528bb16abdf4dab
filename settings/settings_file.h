// The viewer's settings file "glimmora32.ini": the entries that every
// installation writes, and where they go when the settings are redirected
// to a folder of their own.
#pragma once
#include "product/product.h"  // the settings file's names

// Writes the settings-folder redirection, the language and, when no skin is
// set yet, the toolbar skin. settingsIni (kPathChars) gets the path of the
// file that the viewer uses, or an empty text when no settings path fits.
// targetFolder is the folder the files went to; iniFolder the request's own
// text (may be null). An iniFolder that expands to nothing, or to a folder
// too long for the file, counts as none. Each file is changed on a copy
// beside it that replaces it only with every entry written, so that an
// existing file is either left byte for byte or complete; a redirection
// that the ANSI code page cannot hold makes the program's file UTF-16.
// Failures are not reported.
void WriteSettingsFile(const wchar_t* targetFolder, const wchar_t* iniFolder, wchar_t* settingsIni);

// The folder that WriteSettingsFile puts the settings into for iniFolder
// (may be null): variables expanded, blanks trimmed, with a final backslash,
// in folder (kPathChars). Nothing is created. False, with folder empty, when
// iniFolder names none: empty, expanding to nothing, or too long to hold the
// settings file.
bool RedirectedSettingsFolder(const wchar_t* iniFolder, wchar_t* folder);

// The folder that the settings file beside the program (programIni)
// redirects the settings to: "INI_Folder" of section "Others", variables
// expanded, blanks trimmed, with a final backslash, in folder (kPathChars).
// False, with folder empty, when there is none, or when the value or the
// folder does not fit: a cut value is never taken for another folder.
bool ReadSettingsRedirection(const wchar_t* programIni, wchar_t* folder);
