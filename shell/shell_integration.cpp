#include "shell/shell_integration.h"

#include <windows.h>
#include <strsafe.h>

#include "common/bounded_format.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "common/windows_version.h"
#include "product/registry_names.h"
#include "product/viewer_path.h"
#include "shell/app_registration.h"
#include "shell/associations.h"
#include "shell/shortcuts.h"

int RunShellIntegration(const ShellChoices* choices, int confirmed, const wchar_t* installFolder) {
    ShellOsClass osClass = ClassifyWindowsVersion();
    // One apartment for the whole integration: each link still initialises
    // COM for itself, which then only counts instead of setting it up anew.
    ComScope com;

    // The folder comes normalised from the run; one that is not, or does not
    // fit, is not cut short into another one: nothing is made.
    size_t folderLength = installFolder ? wcslen(installFolder) : 0;
    if (!folderLength || folderLength >= kPathChars || installFolder[folderLength - 1] != L'\\') return 1;

    if (choices->StartMenuGroup) CreateStartMenuGroup(installFolder, choices->AllUsers);

    // Everything below names the viewer's executable.
    wchar_t viewerExePath[kPathChars];
    if (!BuildViewerPath(installFolder, viewerExePath, kPathChars)) return 1;

    if (choices->DesktopShortcut)
        CreateDesktopShortcut(viewerExePath, kDesktopViewerLink, nullptr, kDesktopViewerDescription,
                              nullptr, 0, choices->AllUsers);
    if (choices->ThumbnailsShortcut) {
        CreateDesktopShortcut(viewerExePath, kDesktopThumbnailsLink, viewerExePath,
                              kDesktopThumbnailsDescription, kThumbnailsArguments,
                              kThumbnailsIconIndex, choices->AllUsers);
        if (osClass.isVistaOrLater) RegisterBrowseVerb(viewerExePath);
    }

    wchar_t openCommand[kCommandChars];
    if (!FormatFits(openCommand, kOpenCommandPattern, viewerExePath)) return 1;

    RegisterApplication(openCommand);
    RegisterUninstallEntry(installFolder, viewerExePath);
    // Creates the key that the association pass fills.
    if (osClass.isVistaOrLater) RegisterCapabilities(viewerExePath);
    RunAssociationPass(choices->Associations, openCommand, viewerExePath, osClass, choices->AssocAllUsers,
                       confirmed, choices->Associate);
    return 1;
}
