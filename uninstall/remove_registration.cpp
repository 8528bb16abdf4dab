#include "uninstall/remove_registration.h"

#include <wchar.h>

#include <initializer_list>
#include <windows.h>
#include <shlobj.h>
#include <strsafe.h>

#include "install/path_helpers.h"
#include "shell/format_table.h"
#include "shell/owners.h"
#include "shell/registry_names.h"
#include "uninstall/registry_tree.h"

namespace {
constexpr const wchar_t kClassesKey[] = L"SOFTWARE\\Classes";
constexpr DWORD kKeyNameChars = 256;

// Deletes the viewer's own class "Glimmora" and every "Glimmora.<suffix>"
// class below HKLM\SOFTWARE\Classes.
void RemoveViewerClasses() {
    RegistryKey classes;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClassesKey, 0, KEY_READ, classes.receive()) != ERROR_SUCCESS)
        return;
    DWORD index = 0;
    wchar_t name[kKeyNameChars];
    for (;;) {
        DWORD chars = kKeyNameChars;
        if (RegEnumKeyExW(classes.get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        if ((_wcsicmp(name, kAppClassName) == 0 || IsViewerProgId(name)) &&
            DeleteRegistryTree(classes.get(), name))
            continue;  // the next key now has this index
        ++index;
    }
}

// One extension's pointers: the per-user "FileExts" ProgID and UserChoice,
// and the machine-wide default, each only when it names a viewer ProgID.
void RemoveExtensionPointers(const wchar_t* ext) {
    wchar_t key[kPathChars];
    wchar_t value[kPathChars];

    if (SUCCEEDED(StringCchPrintfW(key, kPathChars, kUserChoiceKeyPattern, ext)) &&
        ReadRegistryText(HKEY_CURRENT_USER, key, kUserChoiceProgIdValue, value, kPathChars) &&
        IsViewerProgId(value))
        DeleteRegistryTree(HKEY_CURRENT_USER, key);

    if (SUCCEEDED(StringCchPrintfW(key, kPathChars, kFileExtsKeyPattern, ext))) {
        if (ReadRegistryText(HKEY_CURRENT_USER, key, kFileExtsProgIdValue, value, kPathChars) &&
            IsViewerProgId(value)) {
            RegistryKey fileExts;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, fileExts.receive()) == ERROR_SUCCESS)
                RegDeleteValueW(fileExts.get(), kFileExtsProgIdValue);
        }
        DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, key);
    }

    if (SUCCEEDED(StringCchPrintfW(key, kPathChars, kMachineExtensionKeyPattern, ext)) &&
        ReadRegistryText(HKEY_LOCAL_MACHINE, key, L"", value, kPathChars) && IsViewerProgId(value)) {
        RegistryKey machine;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE, machine.receive()) == ERROR_SUCCESS)
            RegDeleteValueW(machine.get(), L"");
        machine.receive();
        DeleteRegistryKeyIfEmpty(HKEY_LOCAL_MACHINE, key);
    }
}

// The "NoOpenWith" marks of Windows' own apps, and their keys when nothing
// else is left in them.
void RemoveAppxMarks() {
    for (const wchar_t* key : kAppxOpenWithKeys) {
        RegistryKey appx;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, appx.receive()) != ERROR_SUCCESS)
            continue;
        RegDeleteValueW(appx.get(), kNoOpenWithValue);
        appx.receive();
        DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, key);
    }
    DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, kClassesKey);
}

void RemoveBrowseVerb() {
    wchar_t key[kPathChars];
    const wchar_t* const patterns[] = {kDirectoryVerbKeyPattern, kDriveVerbKeyPattern};
    for (const wchar_t* pattern : patterns)
        if (SUCCEEDED(StringCchPrintfW(key, kPathChars, pattern, kBrowseVerb)))
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, key);
    // Parents that the verb's registration created where none existed.
    for (const wchar_t* parent : {L"SOFTWARE\\Classes\\Directory\\shell", L"SOFTWARE\\Classes\\Directory",
                                  L"SOFTWARE\\Classes\\Drive\\shell", L"SOFTWARE\\Classes\\Drive"})
        DeleteRegistryKeyIfEmpty(HKEY_LOCAL_MACHINE, parent);
}

void RemoveCapabilities() {
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kAppKey);
    RegistryKey registered;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegisteredApplicationsKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      registered.receive()) != ERROR_SUCCESS)
        return;
    wchar_t value[kPathChars] = {};
    DWORD type = 0, bytes = sizeof(value) - sizeof(wchar_t);
    if (RegQueryValueExW(registered.get(), kRegisteredApplicationsValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(value), &bytes) == ERROR_SUCCESS &&
        _wcsicmp(value, kCapabilitiesKey) == 0)
        RegDeleteValueW(registered.get(), kRegisteredApplicationsValue);
}
}  // namespace

bool IsViewerProgId(const wchar_t* value) {
    size_t prefix = wcslen(kAppClassName);
    return _wcsnicmp(value, kAppClassName, prefix) == 0 && value[prefix] == L'.' && value[prefix + 1];
}

void RemoveRegistration() {
    for (const FormatRow& row : FormatTable)
        for (int i = 0; i < FormatExtensionCount(row); ++i) RemoveExtensionPointers(row.extensions[i].ext);
    RemoveViewerClasses();
    DeleteRegistryTree(HKEY_CLASSES_ROOT, kApplicationsKey);
    RemoveBrowseVerb();
    RemoveCapabilities();
    RemoveAppxMarks();
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
}
