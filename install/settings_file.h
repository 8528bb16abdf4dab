// The viewer's settings file "glimmora32.ini": the entries that every
// installation writes, and its conversion to UTF-16LE at the end of a run.
#pragma once
#include <stddef.h>

#include "product/product.h"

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

// Replaces every %NAME% of text by the value of that environment variable
// (an undefined or empty one, "%%" included, disappears; a name without a
// closing "%" runs to the end). out gets kPathChars characters. Returns 0 and
// an empty out when a name, a value or the result does not fit: the text is
// never cut into another path.
int ExpandPercentVariables(const wchar_t* text, wchar_t* out);

// The folder that the settings file beside the program (programIni)
// redirects the settings to: "INI_Folder" of section "Others", variables
// expanded, blanks trimmed, with a final backslash, in folder (kPathChars).
// False, with folder empty, when there is none, or when the value or the
// folder does not fit: a cut value is never taken for another folder.
bool ReadSettingsRedirection(const wchar_t* programIni, wchar_t* folder);

struct ToolbarSkin {
    const wchar_t* Skin;  // file in the payload's "Toolbars" folder
    const wchar_t* Size;  // its button size, as written into the settings
};

// The skin that fits a screen: screenHeight is the full-screen client height,
// logPixels the display's horizontal DPI (96 when unknown).
ToolbarSkin SkinForScreen(int screenHeight, int logPixels);

// The skin for the primary display of this machine.
ToolbarSkin ChooseToolbarSkin();

// Converts the ANSI settings file at path into UTF-16LE with a byte-order
// mark and a comment header, by way of "glimmora32.ini_temp" beside it.
// Returns 1 when the file was converted, is UTF-16 already, is missing or
// empty, or the temporary file cannot be created. Returns 0 when the
// conversion failed: a write that did not complete (the temporary file is
// removed) or a replacement that did not succeed (it stays beside the file).
// The former file is then unchanged.
int ConvertSettingsFileToUnicode(const wchar_t* path);
