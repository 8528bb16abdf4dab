// What the user chose for the shell: the shortcuts and the file types that
// the shell integration of a run makes. Flags are nonzero for yes.
#pragma once

struct ShellChoices {
    int StartMenuGroup;      // the start-menu group "Glimmora"
    int DesktopShortcut;     // the viewer's link on the desktop
    int ThumbnailsShortcut;  // the thumbnails link, and on Vista and later the browse verb
    int AllUsers;            // the links for all users
    int Associate;           // at least one row of Associations is chosen
    int AssocAllUsers;       // associations for all users (Windows XP only)
    const int* Associations; // an AssocSelection of AssocSelectionSize entries, owned by the caller
};
