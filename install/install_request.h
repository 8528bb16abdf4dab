// The inputs of one installation run. The caller owns every buffer; the
// install procedure works on copies.
#pragma once

struct InstallRequest {
    const wchar_t* TargetFolder;   // as typed or given, at most 259 characters
    int StartMenuGroup;
    int DesktopShortcut;
    int ThumbnailsShortcut;
    int AllUsers;
    const wchar_t* IniFolder;      // empty: the target folder
    const int* Associations;       // an AssocSelection of AssocSelectionSize entries
    int AssocAllUsers;
    int Associate;
    int Silent;
    const wchar_t* Caption;
};
