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

int RunShellIntegration(int confirmed, int associate, const wchar_t* targetFolder,
                        int startMenuGroup, int desktopShortcut, int thumbnailsShortcut,
                        int allUsers, const int* associations, int assocAllUsers) {
    ShellOsClass osClass = ClassifyWindowsVersion();
    // One apartment for the whole integration: each link still initialises
    // COM for itself, which then only counts instead of setting it up anew.
    ComScope com;

    // The install folder: no surrounding blanks, a closing backslash. A folder
    // that does not fit is not cut short into another one: nothing is made.
    wchar_t installFolder[kPathChars];
    if (!targetFolder || FAILED(StringCchCopyW(installFolder, kPathChars, targetFolder))) return 1;
    TrimSpaces(installFolder);
    AppendBackslash(installFolder, kPathChars);
    size_t folderLength = wcslen(installFolder);
    if (!folderLength || installFolder[folderLength - 1] != L'\\') return 1;

    if (startMenuGroup) CreateStartMenuGroup(installFolder, allUsers);

    // Everything below names the viewer's executable.
    wchar_t viewerExePath[kPathChars];
    if (!BuildViewerPath(installFolder, viewerExePath, kPathChars)) return 1;

    if (desktopShortcut)
        CreateDesktopShortcut(viewerExePath, kDesktopViewerLink, nullptr, kDesktopViewerDescription,
                              nullptr, 0, allUsers);
    if (thumbnailsShortcut) {
        CreateDesktopShortcut(viewerExePath, kDesktopThumbnailsLink, viewerExePath,
                              kDesktopThumbnailsDescription, kThumbnailsArguments,
                              kThumbnailsIconIndex, allUsers);
        if (osClass.isVistaOrLater) RegisterBrowseVerb(viewerExePath);
    }

    wchar_t openCommand[kCommandChars];
    if (!FormatFits(openCommand, kOpenCommandPattern, viewerExePath)) return 1;

    RegisterApplication(openCommand);
    RegisterUninstallEntry(installFolder, viewerExePath);
    // Creates the key that the association pass fills.
    if (osClass.isVistaOrLater) RegisterCapabilities(viewerExePath);
    RunAssociationPass(associations, openCommand, viewerExePath, osClass, assocAllUsers, confirmed,
                       associate);
    return 1;
}
