// The viewer's uninstaller, "gm_uninstall.exe": removes an installation made
// by the setup from the folder it is started from. "/silent" removes without
// any window and keeps the settings.
//
// A folder without the viewer that holds what an interrupted setup run left
// is cleaned of the files; nothing was registered for it.
//
// Exit codes: 0 removed; 1 cancelled by the user; 2 the folder holds no
// installation and nothing of a setup run; 3 removed, but files that were in
// use remain.
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "app/product.h"
#include "install/path_helpers.h"
#include "install/path_limits.h"
#include "uninstall/remove_files.h"
#include "uninstall/remove_leftovers.h"
#include "uninstall/remove_registration.h"
#include "uninstall/remove_shortcuts.h"

namespace {
constexpr const wchar_t kCaption[] = L"Glimmora deinstallieren";
constexpr const wchar_t kQuestion[] =
    L"Glimmora wirklich deinstallieren?\n\nDas Programm, seine Verknüpfungen und seine "
    L"Registry-Einträge werden entfernt. Ihre eigenen Dateien bleiben erhalten.";
constexpr const wchar_t kSettingsQuestion[] =
    L"Sollen auch Ihre Glimmora-Einstellungen (glimmora32.ini) gelöscht werden?";
constexpr const wchar_t kNotFound[] =
    L"Glimmora wurde in diesem Verzeichnis nicht gefunden:\n\n%s\n\nDie Deinstallation wird abgebrochen.";
constexpr const wchar_t kDone[] = L"Glimmora wurde erfolgreich von Ihrem Computer entfernt.";
constexpr const wchar_t kDoneWithLeftovers[] =
    L"Glimmora wurde entfernt.\n\nEinige Dateien werden noch verwendet und konnten nicht gelöscht "
    L"werden. Bitte beenden Sie Glimmora und löschen Sie den Ordner %s von Hand.";

enum ExitCode { kRemoved = 0, kCancelled = 1, kNoInstallation = 2, kFilesLeft = 3 };

int Ask(const wchar_t* text) {
    return MessageBoxW(nullptr, text, kCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

void Tell(UINT icon, const wchar_t* pattern, const wchar_t* folder) {
    wchar_t text[1024 + kUninstallPathChars];
    StringCchPrintfW(text, ARRAYSIZE(text), pattern, folder);
    MessageBoxW(nullptr, text, kCaption, MB_OK | icon);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    const bool silent = wcsstr(GetCommandLineW(), L"/silent") != nullptr;

    wchar_t exePath[kUninstallPathChars] = {};
    DWORD len = GetModuleFileNameW(nullptr, exePath, kUninstallPathChars);
    if (len == 0 || len >= kUninstallPathChars) return kNoInstallation;
    wchar_t folder[kUninstallPathChars] = {};
    ComposePathParts(exePath, folder, kUninstallPathChars, kPathDrive | kPathDirectory);

    wchar_t viewer[kUninstallPathChars];
    bool installed = SUCCEEDED(StringCchPrintfW(viewer, kUninstallPathChars, L"%s%s", folder, kViewerExeName)) &&
                     GetFileAttributesW(viewer) != INVALID_FILE_ATTRIBUTES;
    bool leftovers = HasSetupLeftovers(folder);
    if (!installed && !leftovers) {
        if (!silent) Tell(MB_ICONERROR, kNotFound, folder);
        return kNoInstallation;
    }

    if (!silent && Ask(kQuestion) != IDYES) return kCancelled;
    const bool deleteSettings = !silent && Ask(kSettingsQuestion) == IDYES;

    RemoveSetupLeftovers(folder);
    installed = installed || GetFileAttributesW(viewer) != INVALID_FILE_ATTRIBUTES;
    if (installed) {
        RemoveShortcuts();
        RemoveRegistration();
    }
    if (deleteSettings) RemoveSettingsFiles(folder);
    int left = RemoveInstalledFiles(folder, exePath);
    if (!ScheduleSelfRemoval(exePath, folder)) ++left;

    if (!silent) Tell(left ? MB_ICONWARNING : MB_ICONINFORMATION, left ? kDoneWithLeftovers : kDone, folder);
    return left ? kFilesLeft : kRemoved;
}
