/*
 * Writes the viewer's registry entries under HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT: a browse
 * verb for folders and drives, the application's class and open command, its uninstall entry, the
 * settings folder kept in that uninstall key, and the capabilities by which it is listed among
 * registered applications. Texts are formatted with FormatFits before anything is written, and a
 * text that does not fit skips only its own write. RegisterSettingsFolder only opens the uninstall
 * key and does nothing when that fails, so it comes after RegisterUninstallEntry has written that
 * key.
 */
#include "shell/app_registration.h"

#include <windows.h>

#include "common/bounded_format.h"
#include "common/path_text.h"
#include "common/registry.h"
#include "product/product.h"
#include "product/registry_names.h"

void RegisterBrowseVerb(const wchar_t* viewerExePath) {
    wchar_t command[kCommandChars];
    // The one command text serves both the directory verb and the drive verb; when it does not
    // fit, neither verb is registered.
    if (!FormatFits(command, kBrowseCommandPattern, viewerExePath)) return;
    wchar_t key[kPathChars];
    // Each key path is formatted into the same buffer just before its write, so a pattern that
    // does not fit skips that key alone and the later keys are still tried.
    if (FormatFits(key, kDirectoryVerbKeyPattern, kBrowseVerb))
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, key, kBrowseVerb);
    if (FormatFits(key, kDirectoryVerbCommandKeyPattern, kBrowseVerb))
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, key, command);
    if (FormatFits(key, kDriveVerbKeyPattern, kBrowseVerb))
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, key, kBrowseVerb);
    if (FormatFits(key, kDriveVerbCommandKeyPattern, kBrowseVerb))
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, key, command);
}

void RegisterApplication(const wchar_t* openCommand) {
    WriteRegistryDefault(HKEY_LOCAL_MACHINE, kAppClassKey, kAppClassName);
    WriteRegistryDefault(HKEY_LOCAL_MACHINE, kAppOpenCommandKey, openCommand);
    // The viewer's own ProgID shows no icon of its own; a missing key is fine.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAppDefaultIconKey);
    WriteRegistryDefault(HKEY_CLASSES_ROOT, kApplicationsOpenCommandKey, openCommand);
    RegistryKey key;
    OpenRegistryKey(HKEY_CLASSES_ROOT, kApplicationsKey, KEY_ALL_ACCESS, &key);
    WriteRegistryString(key, kFriendlyAppNameValue, kFriendlyAppName);
}

void RegisterUninstallEntry(const wchar_t* installFolder, const wchar_t* viewerExePath) {
    wchar_t displayName[kPathChars];
    wchar_t uninstallString[kCommandChars];
    wchar_t displayVersion[kPathChars];
    wchar_t displayIcon[kCommandChars];
    // Values whose text does not fit are left out rather than cut short.
    bool haveDisplayName =
        FormatFits(displayName, kUninstallDisplayNamePattern, kVersionMajor, kVersionMinor) &&
        SUCCEEDED(StringCchCatW(displayName, kPathChars, kUninstallDisplayNameSuffix));
    // The uninstall strings are formatted before the key is opened; a have-flag that stays false
    // leaves its value out.
    bool haveUninstallString = FormatFits(uninstallString, kUninstallStringPattern, installFolder);
    wchar_t quietUninstallString[kCommandChars];
    bool haveQuietUninstallString =
        FormatFits(quietUninstallString, kQuietUninstallStringPattern, installFolder);
    bool haveDisplayVersion =
        FormatFits(displayVersion, kDisplayVersionPattern, kVersionMajor, kVersionMinor);
    bool haveDisplayIcon = FormatFits(displayIcon, kDisplayIconPattern, viewerExePath);

    WriteRegistryDefault(HKEY_LOCAL_MACHINE, kUninstallKey, L"");
    RegistryKey key;
    OpenRegistryKey(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_ALL_ACCESS, &key);
    // When the uninstall key cannot be opened, none of the values below are written.
    if (!key) return;
    if (haveDisplayName) WriteRegistryString(key, kDisplayNameValue, displayName);
    if (haveUninstallString) WriteRegistryString(key, kUninstallStringValue, uninstallString);
    WriteRegistryString(key, kPublisherValue, kPublisher);
    WriteRegistryString(key, kInstallLocationValue, installFolder);
    if (haveDisplayVersion) WriteRegistryString(key, kDisplayVersionValue, displayVersion);
    if (haveDisplayIcon) WriteRegistryString(key, kDisplayIconValue, displayIcon);
    WriteRegistryDword(key, kVersionMajorValue, kVersionMajor);
    WriteRegistryDword(key, kVersionMinorValue, kVersionMinor);
    WriteRegistryDword(key, kEstimatedSizeValue, kEstimatedSizeKilobytes);
    if (haveQuietUninstallString) WriteRegistryString(key, kQuietUninstallStringValue, quietUninstallString);
    WriteRegistryDword(key, kNoModifyValue, 1);
    WriteRegistryDword(key, kNoRepairValue, 1);
}

void RegisterSettingsFolder(const wchar_t* settingsFolder) {
    RegistryKey key;
    OpenRegistryKey(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_SET_VALUE, &key);
    if (!key) return;
    // A null or empty folder removes the value, so a setup without a redirection leaves no earlier
    // folder recorded in the uninstall key.
    if (settingsFolder && settingsFolder[0])
        WriteRegistryString(key, kSettingsFolderValue, settingsFolder);
    else
        DeleteRegistryValue(key.get(), kSettingsFolderValue);  // a missing value is fine
}

void RegisterCapabilities(const wchar_t* viewerExePath) {
    {
        RegistryKey appKey;
        // Only the key's existence is needed here; the braces end appKey before the shell command
        // is written beneath it.
        CreateRegistryKey(HKEY_LOCAL_MACHINE, kAppKey, &appKey);
    }
    wchar_t quotedPath[kCommandChars];
    if (FormatFits(quotedPath, kQuotedPathPattern, viewerExePath))
        WriteRegistryDefault(HKEY_LOCAL_MACHINE, kAppShellOpenCommandKey, quotedPath);
    {
        RegistryKey capabilities;
        CreateRegistryKey(HKEY_LOCAL_MACHINE, kCapabilitiesKey, &capabilities);
        WriteRegistryString(capabilities, kApplicationDescriptionValue, kApplicationDescription);
    }
    {
        RegistryKey fileAssociations;
        // The file associations key is made empty; only its presence under the capabilities key is
        // needed here.
        CreateRegistryKey(HKEY_LOCAL_MACHINE, kCapabilityFileAssociationsKey, &fileAssociations);
    }
    // Never created here: where the key is missing, the application is not listed.
    RegistryKey registered;
    OpenRegistryKey(HKEY_LOCAL_MACHINE, kRegisteredApplicationsKey, KEY_SET_VALUE, &registered);
    // The value's data is the capabilities key's path, which is how the registered-applications
    // list leads to the description and associations made above.
    WriteRegistryString(registered, kRegisteredApplicationsValue, kCapabilitiesKey);
}
