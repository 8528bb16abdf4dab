#include "uninstall/remove_registration.h"

#include <wchar.h>

#include <initializer_list>
#include <windows.h>
#include <shlobj.h>
#include <strsafe.h>

#include "common/owners.h"
#include "common/path_text.h"
#include "common/registry.h"
#include "product/path_limits.h"
#include "product/registry_names.h"
#include "shell/format_table.h"
#include "uninstall/own_paths.h"
#include "uninstall/protected_folders.h"

namespace {
// Whether the default value of subKey names a file of this installation.
bool DefaultNamesOwnFile(HKEY root, const wchar_t* subKey, const wchar_t* folder) {
    wchar_t command[kUninstallPathChars];
    return ReadRegistryString(root, subKey, nullptr, command, kUninstallPathChars) &&
           NamesInstalledFile(command, folder);
}

// Whether the class (a ProgID) below HKLM\SOFTWARE\Classes opens files with
// this installation's viewer. The "shell" subkey that holds the command
// sorts after the class's other subkeys, so a removal that was ended half
// way still has it and is finished by the next run.
bool ClassOpensWithOwnViewer(const wchar_t* progId, const wchar_t* folder) {
    wchar_t key[kPathChars];
    return SUCCEEDED(StringCchPrintfW(key, kPathChars, L"%s\\%s\\%s", kMachineClassesKey, progId, kOpenCommandSubKey)) &&
           DefaultNamesOwnFile(HKEY_LOCAL_MACHINE, key, folder);
}

// Whether value names a viewer ProgID whose class is this installation's.
bool IsOwnProgId(const wchar_t* value, const wchar_t* folder) {
    return IsViewerProgId(value) && ClassOpensWithOwnViewer(value, folder);
}

// Deletes the viewer's own class "Glimmora" and every "Glimmora.<suffix>"
// class below HKLM\SOFTWARE\Classes that opens this installation's viewer.
void RemoveViewerClasses(const wchar_t* folder) {
    RegistryKey classes;
    OpenRegistryKey(HKEY_LOCAL_MACHINE, kMachineClassesKey, KEY_READ, &classes);
    if (!classes) return;
    DWORD index = 0;
    wchar_t name[kRegistryKeyNameChars];
    while (ReadRegistrySubKeyName(classes.get(), index, name, kRegistryKeyNameChars)) {
        if ((_wcsicmp(name, kAppClassName) == 0 || IsViewerProgId(name)) &&
            ClassOpensWithOwnViewer(name, folder) && DeleteRegistryTree(classes.get(), name))
            continue;  // the next key now has this index
        ++index;
    }
}

// One extension's pointers: the per-user "FileExts" ProgID and UserChoice,
// and the machine-wide default, each only when it names a viewer ProgID of
// this installation.
void RemoveExtensionPointers(const wchar_t* ext, const wchar_t* folder) {
    wchar_t key[kPathChars];
    wchar_t value[kPathChars];

    // The extension's key goes too when this removal leaves it empty.
    bool removed = false;
    if (SUCCEEDED(StringCchPrintfW(key, kPathChars, kUserChoiceKeyPattern, ext)) &&
        ReadRegistryString(HKEY_CURRENT_USER, key, kUserChoiceProgIdValue, value, kPathChars) &&
        IsOwnProgId(value, folder))
        removed = DeleteRegistryTree(HKEY_CURRENT_USER, key);

    if (SUCCEEDED(StringCchPrintfW(key, kPathChars, kFileExtsKeyPattern, ext))) {
        if (ReadRegistryString(HKEY_CURRENT_USER, key, kFileExtsProgIdValue, value, kPathChars) &&
            IsOwnProgId(value, folder)) {
            RegistryKey fileExts;
            OpenRegistryKey(HKEY_CURRENT_USER, key, KEY_SET_VALUE, &fileExts);
            removed = DeleteRegistryValue(fileExts.get(), kFileExtsProgIdValue) || removed;
        }
        if (removed) DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, key);
    }

    if (SUCCEEDED(StringCchPrintfW(key, kPathChars, kMachineExtensionKeyPattern, ext)) &&
        ReadRegistryString(HKEY_LOCAL_MACHINE, key, nullptr, value, kPathChars) && IsOwnProgId(value, folder)) {
        RegistryKey machine;
        OpenRegistryKey(HKEY_LOCAL_MACHINE, key, KEY_SET_VALUE, &machine);
        DeleteRegistryValue(machine.get(), L"");
        machine.receive();
        DeleteRegistryKeyIfEmpty(HKEY_LOCAL_MACHINE, key);
    }
}

// The "NoOpenWith" marks of Windows' own apps, and their keys when nothing
// else is left in them; only once no installation of the viewer is
// registered any more (another one still relies on them).
void RemoveAppxMarks() {
    if (RegistryKeyExists(HKEY_LOCAL_MACHINE, kAppClassKey)) return;
    for (const wchar_t* key : kAppxOpenWithKeys) {
        RegistryKey appx;
        OpenRegistryKey(HKEY_CURRENT_USER, key, KEY_SET_VALUE, &appx);
        if (!appx) continue;
        DeleteRegistryValue(appx.get(), kNoOpenWithValue);
        appx.receive();
        DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, key);
    }
    DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, kUserClassesKey);
}

void RemoveApplicationsEntry(const wchar_t* folder) {
    if (DefaultNamesOwnFile(HKEY_CLASSES_ROOT, kApplicationsOpenCommandKey, folder))
        DeleteRegistryTree(HKEY_CLASSES_ROOT, kApplicationsKey);
}

void RemoveBrowseVerb(const wchar_t* folder) {
    wchar_t key[kPathChars], command[kPathChars];
    const wchar_t* const patterns[][2] = {{kDirectoryVerbKeyPattern, kDirectoryVerbCommandKeyPattern},
                                          {kDriveVerbKeyPattern, kDriveVerbCommandKeyPattern}};
    for (const auto& pattern : patterns)
        if (SUCCEEDED(StringCchPrintfW(key, kPathChars, pattern[0], kBrowseVerb)) &&
            SUCCEEDED(StringCchPrintfW(command, kPathChars, pattern[1], kBrowseVerb)) &&
            DefaultNamesOwnFile(HKEY_LOCAL_MACHINE, command, folder))
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, key);
    // Parents that the verb's registration created where none existed.
    for (const wchar_t* parent : kBrowseVerbParentKeys) DeleteRegistryKeyIfEmpty(HKEY_LOCAL_MACHINE, parent);
}

// "SOFTWARE\Glimmora" when its command is this installation's ("Capabilities"
// sorts before "shell" and goes first), and the "RegisteredApplications"
// line once that key is gone.
void RemoveCapabilities(const wchar_t* folder) {
    if (DefaultNamesOwnFile(HKEY_LOCAL_MACHINE, kAppShellOpenCommandKey, folder))
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kAppKey);
    if (RegistryKeyExists(HKEY_LOCAL_MACHINE, kAppKey)) return;
    RegistryKey registered;
    OpenRegistryKey(HKEY_LOCAL_MACHINE, kRegisteredApplicationsKey, KEY_QUERY_VALUE | KEY_SET_VALUE, &registered);
    if (!registered) return;
    wchar_t value[kPathChars];
    if (ReadRegistryKeyString(registered.get(), kRegisteredApplicationsValue, value, kPathChars) &&
        _wcsicmp(value, kCapabilitiesKey) == 0)
        DeleteRegistryValue(registered.get(), kRegisteredApplicationsValue);
}
}  // namespace

bool IsViewerProgId(const wchar_t* value) {
    size_t prefix = wcslen(kAppClassName);
    return _wcsnicmp(value, kAppClassName, prefix) == 0 && value[prefix] == L'.' && value[prefix + 1];
}

void RemoveRegistration(const wchar_t* folder) {
    for (const FormatRow& row : FormatTable)
        for (int i = 0; i < FormatExtensionCount(row); ++i) RemoveExtensionPointers(row.extensions[i].ext, folder);
    RemoveViewerClasses(folder);
    RemoveApplicationsEntry(folder);
    RemoveBrowseVerb(folder);
    RemoveCapabilities(folder);
    RemoveAppxMarks();
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
}

int RemainingOwnRegistrations(const wchar_t* folder) {
    int remaining = 0;
    RegistryKey classes;
    OpenRegistryKey(HKEY_LOCAL_MACHINE, kMachineClassesKey, KEY_READ, &classes);
    if (classes) {
        wchar_t name[kRegistryKeyNameChars];
        for (DWORD index = 0; ReadRegistrySubKeyName(classes.get(), index, name, kRegistryKeyNameChars); ++index)
            if ((_wcsicmp(name, kAppClassName) == 0 || IsViewerProgId(name)) && ClassOpensWithOwnViewer(name, folder))
                ++remaining;
    }
    if (DefaultNamesOwnFile(HKEY_CLASSES_ROOT, kApplicationsOpenCommandKey, folder)) ++remaining;
    wchar_t command[kPathChars];
    for (const wchar_t* pattern : {kDirectoryVerbCommandKeyPattern, kDriveVerbCommandKeyPattern})
        if (SUCCEEDED(StringCchPrintfW(command, kPathChars, pattern, kBrowseVerb)) &&
            DefaultNamesOwnFile(HKEY_LOCAL_MACHINE, command, folder))
            ++remaining;
    if (DefaultNamesOwnFile(HKEY_LOCAL_MACHINE, kAppShellOpenCommandKey, folder)) ++remaining;
    return remaining;
}

bool IsOwnUninstallEntry(const wchar_t* folder) {
    wchar_t value[kUninstallPathChars];
    if (ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, kUninstallStringValue, value, kUninstallPathChars))
        return NamesInstalledFile(value, folder);
    // An entry without its command: its location decides.
    wchar_t location[kUninstallPathChars], own[kUninstallPathChars];
    return ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, kInstallLocationValue, location,
                              kUninstallPathChars) &&
           NormalizeFolder(location, location, kUninstallPathChars) &&
           NormalizeFolder(folder, own, kUninstallPathChars) && _wcsicmp(location, own) == 0;
}

bool ReadRegisteredSettingsFolder(const wchar_t* folder, wchar_t* settingsFolder) {
    return IsOwnUninstallEntry(folder) &&
           ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, kSettingsFolderValue, settingsFolder, kPathChars) &&
           settingsFolder[0] != L'\0';
}

bool RemoveUninstallEntry(const wchar_t* folder) {
    return !IsOwnUninstallEntry(folder) || DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
}
