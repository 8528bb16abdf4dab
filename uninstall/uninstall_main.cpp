// The viewer's uninstaller, "gm_uninstall.exe": removes an installation made
// by the setup from the folder it is started from. "/silent" removes without
// any window and keeps the settings.
//
// It removes only what belongs to this installation: registrations and
// links that lead into its folder, the installed files, and the folders
// that the folder record names as made by an installation (never a folder
// of the system or the user's profile). The uninstall entry goes last, and
// only when every installed file is gone: a run that meets a file in use
// stops short of it, and running the uninstaller again finishes the
// removal, also after a run that was ended in the middle. One removal (or
// installation) runs at a time; a second one waits for it.
//
// Exit codes: 0 removed; 1 cancelled by the user; 2 the folder holds
// nothing of an installation (no installed file, no leftover of a setup
// run, no folder record, no uninstall entry of this folder); 3 files in use
// remain, or a registration that leads into the folder could not be removed:
// the uninstall entry and the uninstaller stay, run it again.
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/canonical_path.h"
#include "common/file_io.h"
#include "common/path_text.h"
#include "common/run_lock.h"
#include "common/system_library.h"
#include "payload/folder_record.h"
#include "product/exit_codes.h"
#include "product/path_limits.h"
#include "product/product.h"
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
    L"Glimmora wurde nicht vollständig entfernt.\n\nEinige Dateien in %s werden noch verwendet und "
    L"konnten nicht gelöscht werden. Bitte beenden Sie Glimmora und starten Sie die Deinstallation "
    L"danach noch einmal.";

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
    // It runs elevated from the installation folder: libraries loaded from
    // here on come from the system directory only.
    HardenDllSearchPath();
    const bool silent = wcsstr(GetCommandLineW(), L"/silent") != nullptr;

    // The uninstaller's own path in its canonical form, however it was
    // started ("\\?\C:\...", a short name): every comparison with what the
    // setup stored uses canonical forms on both sides.
    wchar_t startedAs[kUninstallPathChars] = {};
    DWORD len = GetModuleFileNameW(nullptr, startedAs, kUninstallPathChars);
    if (len == 0 || len >= kUninstallPathChars) return kUninstallNothingInstalled;
    wchar_t exePath[kUninstallPathChars] = {};
    if (!CanonicalPath(startedAs, exePath, kUninstallPathChars)) return kUninstallNothingInstalled;
    wchar_t folder[kUninstallPathChars] = {};
    ComposePathParts(exePath, folder, kUninstallPathChars, kPathDrive | kPathDirectory);
    wchar_t recordPath[kUninstallPathChars];
    if (FAILED(StringCchPrintfW(recordPath, kUninstallPathChars, L"%s%s", folder, kFolderRecordFileName)))
        return kUninstallNothingInstalled;

    // Anything of an installation besides the running uninstaller, also what
    // an interrupted setup or removal left.
    auto somethingLeft = [&]() {
        return HasInstalledFiles(folder, exePath) || HasSetupLeftovers(folder) || IsExistingFile(recordPath) ||
               IsOwnUninstallEntry(folder);
    };
    if (!somethingLeft()) {
        if (!silent) Tell(MB_ICONERROR, kNotFound, folder);
        return kUninstallNothingInstalled;
    }

    if (!silent && Ask(kQuestion) != IDYES) return kUninstallCancelled;
    const bool deleteSettings = !silent && Ask(kSettingsQuestion) == IDYES;

    // Another uninstaller or a setup finishes first; it may have left
    // nothing to do.
    RunLock runLock(kInstallRunMutexName);
    if (!somethingLeft()) {
        if (!silent) Tell(MB_ICONERROR, kNotFound, folder);
        return kUninstallNothingInstalled;
    }

    FolderRecord record;
    ReadFolderRecords(folder, &record);
    RemoveSetupLeftovers(folder);
    RemoveShortcuts(folder);
    RemoveRegistration(folder);
    if (deleteSettings) RemoveSettingsFiles(folder, record);
    int left = RemoveInstalledFiles(folder, exePath, record);
    // A registration that still leads into this folder keeps the entry, so
    // that the next run can finish it.
    left += RemainingOwnRegistrations(folder);

    // Only a complete removal ends with the entry, the uninstaller itself
    // and the record; otherwise all three stay for the next run. The record
    // goes last: a run ended before is finished by the next one, which
    // still finds it.
    if (left == 0 && !RemoveUninstallEntry(folder)) ++left;
    if (left == 0 && !ScheduleSelfRemoval(exePath)) ++left;
    if (left == 0) {
        const bool ownFolder = IsOwnInstallationFolder(folder, record);
        DeleteFileW(recordPath);
        if (ownFolder) ScheduleFolderRemoval(folder, exePath);
    }

    if (!silent) Tell(left ? MB_ICONWARNING : MB_ICONINFORMATION, left ? kDoneWithLeftovers : kDone, folder);
    return left ? kUninstallFilesInUse : kUninstallRemoved;
}
