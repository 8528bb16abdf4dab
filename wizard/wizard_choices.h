// What the user chose on the wizard's pages, in one value that the sheet
// keeps: each page fills its controls from it when it is shown and writes
// it back when it is left, and the installation's request is built from it
// alone.
#pragma once

#include "common/path_text.h"
#include "install/install_request.h"
#include "shell/format_table.h"

struct WizardChoices {
    // Welcome page: the target folder as typed, the shortcuts, and whether
    // the links are for all users (else for the current user).
    wchar_t TargetFolder[kPathChars];
    int DesktopShortcut;
    int ThumbnailsShortcut;
    int StartMenuGroup;
    int AllUsers;
    // Associations page: the list switched on (check box 3311), its check
    // marks row by row, and associations for all users (Windows XP).
    int WriteAssociations;
    AssocSelection Rows;
    int AssocAllUsers;
    // Ready page: the settings file in the application-data folder (else in
    // the target folder).
    int SettingsInAppData;
};

// The choices before the user made any: every shortcut, for the current
// user; no file type; the settings in the application-data folder on Vista
// and later, in the target folder before. The folder is that of an earlier
// installation, or the default one.
void SetInitialChoices(WizardChoices* choices, bool vistaOrLater);

// The buffers that a request built from choices points into.
struct ChoicesRequestBuffers {
    wchar_t TargetFolder[kPathChars];
    AssocSelection Associations;
};

// The installation request of the choices: the folder without surrounding
// blanks; the chosen rows only while the list is switched on (Associate
// when at least one is chosen); the settings in "%APPDATA%\Glimmora" or in
// the target folder.
void BuildChoicesRequest(const WizardChoices* choices, ChoicesRequestBuffers* buffers, InstallRequest* request);
