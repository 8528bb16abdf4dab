// The one entry point of the shell integration of an installation run.
#pragma once

#include "shell/shell_choices.h"

// Makes the chosen shortcuts, registers the application and its uninstaller
// and runs the association pass, in that order, for the viewer installed in
// installFolder (absolute, normalised, with its final backslash). confirmed
// is 0 only when the user did not confirm the association question.
// Failures are not reported; always returns 1.
int RunShellIntegration(const ShellChoices* choices, int confirmed, const wchar_t* installFolder);
