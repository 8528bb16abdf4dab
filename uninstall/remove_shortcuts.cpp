#include "uninstall/remove_shortcuts.h"

#include <windows.h>
#include <shlobj.h>
#include <strsafe.h>

#include "app/product.h"
#include "install/path_helpers.h"
#include "shell/registry_names.h"
#include "shell/shortcuts.h"

namespace {
void DeleteIn(const wchar_t* folder, const wchar_t* name) {
    wchar_t path[kPathChars];
    if (SUCCEEDED(StringCchPrintfW(path, kPathChars, L"%s%s", folder, name))) DeleteFileW(path);
}

void RemoveGroup(int programsCsidl) {
    wchar_t group[kPathChars];
    GetSpecialFolderPath(group, programsCsidl);
    if (FAILED(StringCchCatW(group, kPathChars, kGroupFolderName)) ||
        FAILED(StringCchCatW(group, kPathChars, L"\\")))
        return;
    wchar_t name[kPathChars];
    if (SUCCEEDED(StringCchPrintfW(name, kPathChars, kGroupViewerLinkPattern, kVersionMajor, kVersionMinor)))
        DeleteIn(group, name);
    for (const wchar_t* version : kOldGroupLinkVersions)
        if (SUCCEEDED(StringCchPrintfW(name, kPathChars, L"Glimmora %s.lnk", version))) DeleteIn(group, name);
    for (const GroupLink& link : kGroupLinks) DeleteIn(group, link.linkName);
    RemoveDirectoryW(group);  // only when nothing else is left in it
}

void RemoveDesktopLinks(int desktopCsidl) {
    wchar_t desktop[kPathChars];
    GetSpecialFolderPath(desktop, desktopCsidl);
    DeleteIn(desktop, kDesktopViewerLink);
    DeleteIn(desktop, kDesktopThumbnailsLink);
}
}  // namespace

void RemoveShortcuts() {
    RemoveDesktopLinks(CSIDL_DESKTOP);
    RemoveDesktopLinks(CSIDL_COMMON_DESKTOPDIRECTORY);
    RemoveGroup(CSIDL_PROGRAMS);
    RemoveGroup(CSIDL_COMMON_PROGRAMS);
}
