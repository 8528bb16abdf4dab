/*
 * Sets the wizard's starting choices and turns them into an installation request. The request's
 * target folder and association rows point into the caller's buffers, so those buffers must
 * outlive the request.
 */
#include "wizard/wizard_choices.h"

#include <string.h>
#include <strsafe.h>

#include "install/target_folder.h"

namespace {
const wchar_t kAppDataIniFolder[] = L"%APPDATA%\\Glimmora";
}  // namespace

void SetInitialChoices(WizardChoices* choices, bool vistaOrLater) {
    // Zeroing first leaves AllUsers, AssocAllUsers, WriteAssociations and every row at 0.
    memset(choices, 0, sizeof(*choices));
    choices->DesktopShortcut = 1;
    choices->ThumbnailsShortcut = 1;
    choices->StartMenuGroup = 1;
    choices->SettingsInAppData = vistaOrLater ? 1 : 0;
    // The default folder is used only when no earlier installation is found.
    if (!FindEarlierInstallation(choices->TargetFolder)) GetDefaultTargetFolder(choices->TargetFolder);
}

void BuildChoicesRequest(const WizardChoices* choices, ChoicesRequestBuffers* buffers, InstallRequest* request) {
    memset(buffers, 0, sizeof(*buffers));
    *request = InstallRequest{};
    StringCchCopyW(buffers->TargetFolder, kPathChars, choices->TargetFolder);
    // Only the copy is trimmed, so the folder as typed in choices keeps its blanks.
    TrimSpaces(buffers->TargetFolder);
    request->TargetFolder = buffers->TargetFolder;
    request->IniFolder = choices->SettingsInAppData ? kAppDataIniFolder : L"";
    ShellChoices& shell = request->Shell;
    shell.StartMenuGroup = choices->StartMenuGroup;
    shell.DesktopShortcut = choices->DesktopShortcut;
    shell.ThumbnailsShortcut = choices->ThumbnailsShortcut;
    shell.AllUsers = choices->AllUsers;
    shell.AssocAllUsers = choices->AssocAllUsers;
    shell.Associations = buffers->Associations;
    // With the list off, no row is set and Associate stays 0, even if rows are checked.
    if (!choices->WriteAssociations) return;
    // Example: rows 2 and 5 checked set Associations[2] and [5] to 1 and Associate to 1.
    for (int row = 0; row < FormatRowCount; ++row) {
        if (!choices->Rows[row]) continue;
        buffers->Associations[row] = 1;
        shell.Associate = 1;
    }
}
