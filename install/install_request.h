// The inputs of one installation run. The caller owns every buffer; the
// install procedure works on copies.
#pragma once

#include "shell/shell_choices.h"

struct InstallRequest {
    const wchar_t* TargetFolder;   // as typed or given, at most 259 characters
    const wchar_t* IniFolder;      // empty: the target folder
    ShellChoices Shell;
};
