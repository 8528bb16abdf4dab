/*
 * Deletes the setup's desktop links and start-menu group links, for the current user and for all
 * users, but each one only when the target stored in the link lies in the installation folder.
 * RemoveShortcuts handles both desktops first and then both programs folders. For a group it tries
 * the current version's viewer link, the old versions' links and the group's fixed links, and then
 * the group folder itself. Every deletion passes through DeleteOwnLink, which asks IsOwnLink to
 * load the link with the shell's link object and compare its raw target with the folder.
 */
#include "uninstall/remove_shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <strsafe.h>

#include "common/owners.h"
#include "common/path_text.h"
#include "product/path_limits.h"
#include "product/product.h"
#include "product/registry_names.h"
#include "shell/shortcuts.h"
#include "uninstall/own_paths.h"
#include "uninstall/remove_files.h"

namespace {
// Deletes the link at path (kPathChars) when it is this installation's.
// The file itself, never what a file-system link of its name leads to.
void DeleteOwnLink(const wchar_t* linkFolder, const wchar_t* path, const wchar_t* folder) {
    if (IsOwnLink(path, folder)) DeleteInsideFolder(linkFolder, path, nullptr);
}

void DeleteIn(const wchar_t* linkFolder, const wchar_t* name, const wchar_t* folder) {
    wchar_t path[kPathChars];
    // A link path that does not fit kPathChars is skipped rather than checked under a cut-off
    // name.
    if (SUCCEEDED(StringCchPrintfW(path, kPathChars, L"%s%s", linkFolder, name)))
        DeleteOwnLink(linkFolder, path, folder);
}

void RemoveGroup(int programsCsidl, const wchar_t* folder) {
    wchar_t group[kPathChars];
    GetSpecialFolderPath(group, programsCsidl);
    // When the group path overflows, nothing of this group is touched, the group folder included.
    if (FAILED(StringCchCatW(group, kPathChars, kGroupFolderName)) ||
        FAILED(StringCchCatW(group, kPathChars, L"\\")))
        return;
    wchar_t name[kPathChars];
    if (SUCCEEDED(StringCchPrintfW(name, kPathChars, kGroupViewerLinkPattern, kVersionMajor, kVersionMinor)))
        DeleteIn(group, name, folder);
    wchar_t path[kPathChars];
    for (const wchar_t* version : kOldGroupLinkVersions)
        if (SUCCEEDED(StringCchPrintfW(path, kPathChars, kOldGroupLinkPattern, group, version)))
            DeleteOwnLink(group, path, folder);
    for (const GroupLink& link : kGroupLinks) DeleteIn(group, link.linkName, folder);
    RemoveDirectoryW(group);  // only when nothing else is left in it
}

void RemoveDesktopLinks(int desktopCsidl, const wchar_t* folder) {
    wchar_t desktop[kPathChars];
    GetSpecialFolderPath(desktop, desktopCsidl);
    DeleteIn(desktop, kDesktopViewerLink, folder);
    DeleteIn(desktop, kDesktopThumbnailsLink, folder);
}
}  // namespace

bool IsOwnLink(const wchar_t* linkPath, const wchar_t* folder) {
    // A missing link file is answered before any shell object is made.
    if (GetFileAttributesW(linkPath) == INVALID_FILE_ATTRIBUTES) return false;
    ComScope com;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.receive())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.receive())) || FAILED(file->Load(linkPath, STGM_READ)))
        return false;
    wchar_t target[kUninstallPathChars] = {};
    // The target as stored: the file it names may be gone already.
    if (link->GetPath(target, kUninstallPathChars, nullptr, SLGP_RAWPATH) != S_OK || !target[0]) return false;
    // Terminates the text even when it filled the whole buffer.
    target[kUninstallPathChars - 1] = L'\0';
    return IsInstalledPath(target, folder);
}

void RemoveShortcuts(const wchar_t* folder) {
    ComScope com;
    RemoveDesktopLinks(CSIDL_DESKTOP, folder);
    RemoveDesktopLinks(CSIDL_COMMON_DESKTOPDIRECTORY, folder);
    RemoveGroup(CSIDL_PROGRAMS, folder);
    RemoveGroup(CSIDL_COMMON_PROGRAMS, folder);
}
