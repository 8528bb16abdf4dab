/*
 * Makes shell links. GetSpecialFolderPath names a desktop or programs folder, the two public
 * makers join it with a link name, and SaveShellLink fills a shell link object through COM and
 * saves it at that path. CreateStartMenuGroup makes the group folder, adds the viewer link,
 * deletes the viewer links of older versions, and then adds the links of kGroupLinks. Any link
 * whose path or target does not fit in kPathChars is skipped rather than cut short.
 */
#include "shell/shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "common/bounded_format.h"
#include "common/folder_creation.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "common/windows_version.h"
#include "product/product.h"
#include "product/registry_names.h"

namespace {
// Saves one link at linkPath; COM lives only for this call. Null texts are
// not set.
bool SaveShellLink(const wchar_t* linkPath, const wchar_t* target, const wchar_t* arguments,
                   const wchar_t* iconFile, int iconIndex, const wchar_t* description) {
    // Under the caller's ComScope this only raises the count; SaveShellLink also works when called
    // on its own.
    ComScope com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.receive())))
        return false;
    ComPtr<IPersistFile> file;
    // The link is written to disk through IPersistFile; if that interface is missing, nothing is
    // set and nothing is saved.
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.receive()))) return false;

    if (iconFile) link->SetIconLocation(iconFile, iconIndex);
    link->SetPath(target);  // a target that does not exist yet is fine
    if (arguments) link->SetArguments(arguments);
    if (description) link->SetDescription(description);
    return SUCCEEDED(file->Save(linkPath, TRUE));
}
}  // namespace

int GetSpecialFolderPath(wchar_t* out, int csidl) {
    out[0] = L'\0';
    ItemIdList folder;
    // An empty name from the shell also falls back to the Windows folder.
    bool named = SUCCEEDED(SHGetSpecialFolderLocation(GetActiveWindow(), csidl, folder.receive())) &&
                 SHGetPathFromIDListW(folder.get(), out) && out[0];
    if (!named) {
        UINT length = GetWindowsDirectoryW(out, kPathChars);
        // GetWindowsDirectoryW returns zero on failure and the size it would need when the buffer
        // is too small, so both cases leave out empty.
        if (length == 0 || length >= kPathChars) out[0] = L'\0';
    }
    AppendBackslash(out, kPathChars);
    return 1;
}

bool CreateDesktopShortcut(const wchar_t* target, const wchar_t* linkName, const wchar_t* iconFile,
                           const wchar_t* description, const wchar_t* arguments, int iconIndex,
                           int allUsers) {
    wchar_t desktop[kPathChars];
    GetSpecialFolderPath(desktop, allUsers ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOP);
    wchar_t linkPath[kPathChars];
    // Without a desktop folder, or when folder plus name would exceed kPathChars, no link is made.
    if (!desktop[0] || !FormatFits(linkPath, L"%s%s", desktop, linkName)) return false;
    return SaveShellLink(linkPath, target, arguments, iconFile, iconIndex, description);
}

bool CreateShortcutInFolder(const wchar_t* folder, const wchar_t* linkName, const wchar_t* target,
                            const wchar_t* arguments, const wchar_t* iconFile, int iconIndex) {
    wchar_t linkPath[kPathChars];
    if (!FormatFits(linkPath, L"%s%s", folder, linkName)) return false;
    return SaveShellLink(linkPath, target, arguments, iconFile, iconIndex, nullptr);
}

void CreateStartMenuGroup(const wchar_t* installFolder, int allUsers) {
    wchar_t group[kPathChars];
    GetSpecialFolderPath(group, allUsers ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
    if (!group[0] || FAILED(StringCchCatW(group, kPathChars, kGroupFolderName))) return;
    EnsureFolder(group, kPathChars);  // a missing group makes every link fail below
    // Links are joined to the group by plain concatenation, so the group must still end in a
    // backslash after EnsureFolder.
    if (!wcslen(group) || group[wcslen(group) - 1] != L'\\') return;

    wchar_t viewer[kPathChars];
    // haveViewer also decides whether the links that take the viewer's icon are made, as checked
    // below.
    bool haveViewer = FormatFits(viewer, kGroupViewerTargetPattern, installFolder);
    wchar_t linkName[kPathChars];
    if (haveViewer && FormatFits(linkName, kGroupViewerLinkPattern, kVersionMajor, kVersionMinor))
        CreateShortcutInFolder(group, linkName, viewer, nullptr, nullptr, 0);

    for (const wchar_t* version : kOldGroupLinkVersions) {
        wchar_t oldLink[kPathChars];
        // The result is ignored: an old link that is not there is no error.
        if (FormatFits(oldLink, kOldGroupLinkPattern, group, version)) DeleteFileW(oldLink);
    }

    bool reportsNt62 = IsReportedNt62(ReportedWindowsVersion());
    for (const GroupLink& entry : kGroupLinks) {
        // Entries marked skippedOnNt62 are left out when the reported version is NT 6.2.
        if (entry.skippedOnNt62 && reportsNt62) continue;
        wchar_t target[kPathChars];
        if (!FormatFits(target, entry.targetPattern, installFolder)) continue;
        // Such a link takes its icon from the viewer path, so it is made only when that path fit.
        if (entry.viewerIcon && !haveViewer) continue;
        CreateShortcutInFolder(group, entry.linkName, target, entry.arguments,
                               entry.viewerIcon ? viewer : nullptr,
                               entry.viewerIcon ? kThumbnailsIconIndex : 0);
    }
}
