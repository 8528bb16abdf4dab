// The settings folder as the user gives it (the wizard's settings choice,
// "/ini=") and as "INI_Folder" keeps it: a folder text whose %NAME%
// references name environment variables, expanded only where it is used.
#pragma once

// Replaces every %NAME% of text by the value of that environment variable
// (an undefined or empty one, "%%" included, disappears; a name without a
// closing "%" runs to the end). out gets kPathChars characters. Returns 0 and
// an empty out when a name, a value or the result does not fit: the text is
// never cut into another path.
int ExpandPercentVariables(const wchar_t* text, wchar_t* out);

// The folder that a settings folder text names, without its final
// backslash: the references expanded (when the text holds a "%"), blanks
// trimmed at both ends, in folder (kPathChars). False, with folder empty,
// when nothing remains or the text does not fit.
bool ExpandSettingsFolder(const wchar_t* text, wchar_t* folder);
