// Every registry key, value name and shortcut file that the installation
// writes, in one place: the uninstaller removes exactly these, so install and
// uninstall cannot drift apart. Patterns take their arguments in the order
// noted beside them.
#pragma once
#include <windows.h>

#include "product/product.h"

// --- File types ------------------------------------------------------------
// The parent keys that the association pass writes below, and the names
// relative to them; the full paths that the uninstaller reads are built from
// the same pieces.
// The classes key has the same name under HKLM and HKCU.
#define GLIMMORA_CLASSES L"SOFTWARE\\Classes"
#define GLIMMORA_APP_CLASS L"Glimmora"
#define GLIMMORA_OPEN_COMMAND L"shell\\open\\command"
#define GLIMMORA_FILE_EXTS L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts"
#define GLIMMORA_EXTENSION_SUBKEY L".%s"
#define GLIMMORA_USER_CHOICE_SUBKEY L".%s\\UserChoice"

// ProgID of a file type: product name, ProgID suffix ("Glimmora.jpg").
constexpr const wchar_t kProgIdPattern[] = L"%s.%s";
// Display name of a ProgID class: product name, suffix in upper case.
constexpr const wchar_t kProgIdDisplayNamePattern[] = L"%s %s File";
// HKLM: the classes key. Below it: the class of a ProgID (named by the ProgID)
// with its open command and icon, and the machine-wide extension keys
// (extension without the dot).
constexpr const wchar_t kMachineClassesKey[] = GLIMMORA_CLASSES;
constexpr const wchar_t kOpenCommandSubKey[] = GLIMMORA_OPEN_COMMAND;
constexpr const wchar_t kDefaultIconSubKey[] = L"DefaultIcon";
constexpr const wchar_t kExtensionSubKeyPattern[] = GLIMMORA_EXTENSION_SUBKEY;
constexpr const wchar_t kMachineExtensionKeyPattern[] =
    GLIMMORA_CLASSES L"\\" GLIMMORA_EXTENSION_SUBKEY;
// HKCU: Explorer's per-user extension keys (extension), and their UserChoice.
constexpr const wchar_t kFileExtsKey[] = GLIMMORA_FILE_EXTS;
constexpr const wchar_t kUserChoiceSubKeyPattern[] = GLIMMORA_USER_CHOICE_SUBKEY;
constexpr const wchar_t kFileExtsKeyPattern[] = GLIMMORA_FILE_EXTS L"\\" GLIMMORA_EXTENSION_SUBKEY;
constexpr const wchar_t kFileExtsProgIdValue[] = L"ProgID";
constexpr const wchar_t kUserChoiceKeyPattern[] = GLIMMORA_FILE_EXTS L"\\" GLIMMORA_USER_CHOICE_SUBKEY;
constexpr const wchar_t kUserChoiceProgIdValue[] = L"Progid";
// Extensions whose machine-wide key is set on Vista and later even when
// their row is not chosen (compared without regard to case).
constexpr const wchar_t* const kAlwaysPointedExtensions[] = {L"JPG", L"PNG", L"TIF"};

// Icon values of a file type (viewer path where there is a %s).
constexpr const wchar_t kFileIconValue[] = L"%1";
constexpr const wchar_t kViewerIcon0Pattern[] = L"%s,0";
constexpr const wchar_t kVideoIcon9Pattern[] = L"%s,9";
constexpr const wchar_t kAudioIcon8Pattern[] = L"%s,8";

// The open command of the viewer (viewer path).
constexpr const wchar_t kOpenCommandPattern[] = L"\"%s\" \"%%1\"";

// HKCU: the classes key, and the built-in Windows apps hidden from "Open
// with" on Windows 8 and later, below it.
constexpr const wchar_t kUserClassesKey[] = GLIMMORA_CLASSES;
constexpr const wchar_t* const kAppxOpenWithKeys[] = {
    GLIMMORA_CLASSES L"\\AppXvhc4p7vz4b485xfp46hhk3fq3grkdgjg",
    GLIMMORA_CLASSES L"\\AppXk0g4vb8gvt7b93tg50ybcy892pge6jmt",
    GLIMMORA_CLASSES L"\\AppX43hnxtbyyps62jhe9sqpdzxn1790zetc",
    GLIMMORA_CLASSES L"\\AppX9rkaq77s0jzh1tyccadx9ghba15r6t3h",
    GLIMMORA_CLASSES L"\\AppX6eg8h5sxqq90pv53845wmnbewywdqq5h",
};
constexpr const wchar_t kNoOpenWithValue[] = L"NoOpenWith";

// --- The application ---------------------------------------------------------
// HKLM: the viewer's own ProgID.
constexpr const wchar_t kAppClassKey[] = GLIMMORA_CLASSES L"\\" GLIMMORA_APP_CLASS;
constexpr const wchar_t kAppClassName[] = GLIMMORA_APP_CLASS;
constexpr const wchar_t kAppOpenCommandKey[] =
    GLIMMORA_CLASSES L"\\" GLIMMORA_APP_CLASS L"\\" GLIMMORA_OPEN_COMMAND;
constexpr const wchar_t kAppDefaultIconKey[] = GLIMMORA_CLASSES L"\\" GLIMMORA_APP_CLASS L"\\DefaultIcon";
// HKCR: the "Applications" entry of the viewer's executable.
constexpr const wchar_t kApplicationsKey[] = L"Applications\\" GLIMMORA_VIEWER_EXE;
constexpr const wchar_t kApplicationsOpenCommandKey[] =
    L"Applications\\" GLIMMORA_VIEWER_EXE L"\\" GLIMMORA_OPEN_COMMAND;
constexpr const wchar_t kFriendlyAppNameValue[] = L"FriendlyAppName";
constexpr const wchar_t kFriendlyAppName[] = L"Glimmora 32-bit";

// HKLM: the browse verb of folders and drives (verb), its command (viewer
// path), and the keys above the verb that its registration may create.
#define GLIMMORA_DIRECTORY_KEY GLIMMORA_CLASSES L"\\Directory"
#define GLIMMORA_DRIVE_KEY GLIMMORA_CLASSES L"\\Drive"
constexpr const wchar_t kBrowseVerb[] = L"Durchsuchen mit &Glimmora";
constexpr const wchar_t kDirectoryVerbKeyPattern[] = GLIMMORA_DIRECTORY_KEY L"\\shell\\%s";
constexpr const wchar_t kDirectoryVerbCommandKeyPattern[] = GLIMMORA_DIRECTORY_KEY L"\\shell\\%s\\command";
constexpr const wchar_t kDriveVerbKeyPattern[] = GLIMMORA_DRIVE_KEY L"\\shell\\%s";
constexpr const wchar_t kDriveVerbCommandKeyPattern[] = GLIMMORA_DRIVE_KEY L"\\shell\\%s\\command";
// Deepest first: a key goes only once it is empty.
constexpr const wchar_t* const kBrowseVerbParentKeys[] = {
    GLIMMORA_DIRECTORY_KEY L"\\shell", GLIMMORA_DIRECTORY_KEY, GLIMMORA_DRIVE_KEY L"\\shell", GLIMMORA_DRIVE_KEY};
constexpr const wchar_t kBrowseCommandPattern[] = L"\"%s\" \"%%1\" /thumbs";

// HKLM: the entry in the list of installed programs.
constexpr const wchar_t kUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Glimmora";
constexpr const wchar_t kDisplayNameValue[] = L"DisplayName";
constexpr const wchar_t kUninstallStringValue[] = L"UninstallString";
constexpr const wchar_t kPublisherValue[] = L"Publisher";
constexpr const wchar_t kInstallLocationValue[] = L"InstallLocation";
constexpr const wchar_t kDisplayVersionValue[] = L"DisplayVersion";
constexpr const wchar_t kDisplayIconValue[] = L"DisplayIcon";
constexpr const wchar_t kVersionMajorValue[] = L"VersionMajor";
constexpr const wchar_t kVersionMinorValue[] = L"VersionMinor";
constexpr const wchar_t kEstimatedSizeValue[] = L"EstimatedSize";
// For deployment tools: the removal without a window, and no change or
// repair offered (the setup has neither).
constexpr const wchar_t kQuietUninstallStringValue[] = L"QuietUninstallString";
constexpr const wchar_t kNoModifyValue[] = L"NoModify";
constexpr const wchar_t kNoRepairValue[] = L"NoRepair";
// The settings folder given with "/ini=", for the uninstaller: the only
// folder outside the installation whose settings file it deletes, and which
// it may remove, since only administrators can write this entry.
constexpr const wchar_t kSettingsFolderValue[] = L"SettingsFolder";
// Version major, minor; then the bitness suffix.
constexpr const wchar_t kUninstallDisplayNamePattern[] = L"Glimmora %d.%d";
constexpr const wchar_t kUninstallDisplayNameSuffix[] = L" (32-bit)";
// Install folder with its closing backslash.
constexpr const wchar_t kUninstallStringPattern[] = L"\"%s" GLIMMORA_UNINSTALLER_EXE L"\"";
constexpr const wchar_t kQuietUninstallStringPattern[] = L"\"%s" GLIMMORA_UNINSTALLER_EXE L"\" /silent";
constexpr const wchar_t kDisplayVersionPattern[] = L"%d.%d";
constexpr const wchar_t kDisplayIconPattern[] = L"%s,0";
constexpr DWORD kEstimatedSizeKilobytes = 5500;

// HKLM, Vista and later: the application's capabilities.
constexpr const wchar_t kAppKey[] = L"SOFTWARE\\Glimmora";
constexpr const wchar_t kAppShellOpenCommandKey[] = L"SOFTWARE\\Glimmora\\" GLIMMORA_OPEN_COMMAND;
constexpr const wchar_t kQuotedPathPattern[] = L"\"%s\"";
constexpr const wchar_t kCapabilitiesKey[] = L"SOFTWARE\\Glimmora\\Capabilities";
constexpr const wchar_t kApplicationDescriptionValue[] = L"ApplicationDescription";
constexpr const wchar_t kApplicationDescription[] =
    L"Picture viewer, editor and converter - one of the most popular viewers worldwide";
constexpr const wchar_t kCapabilityFileAssociationsKey[] =
    L"SOFTWARE\\Glimmora\\Capabilities\\FileAssociations";
// Value name of an extension's capability entry (extension without the dot).
constexpr const wchar_t kCapabilityValuePattern[] = L".%s";
constexpr const wchar_t kRegisteredApplicationsKey[] = L"SOFTWARE\\RegisteredApplications";
constexpr const wchar_t kRegisteredApplicationsValue[] = L"Glimmora";

// --- Shortcuts ---------------------------------------------------------------
constexpr const wchar_t kDesktopViewerLink[] = L"Glimmora.lnk";
constexpr const wchar_t kDesktopViewerDescription[] = L"Glimmora - Bildbetrachter";
constexpr const wchar_t kDesktopThumbnailsLink[] = L"Glimmora Thumbnails.lnk";
constexpr const wchar_t kDesktopThumbnailsDescription[] = L"Glimmora - Thumbnails";
constexpr const wchar_t kThumbnailsArguments[] = L"/thumbs";
constexpr int kThumbnailsIconIndex = 7;

// The start-menu group, inside the (common) programs folder.
constexpr const wchar_t kGroupFolderName[] = L"Glimmora";
// Version major, minor ("%2d" pads a one-digit minor version with a blank).
constexpr const wchar_t kGroupViewerLinkPattern[] = L"Glimmora %d.%2d.lnk";
// Group folder, old version: links that earlier versions left in the group.
constexpr const wchar_t kOldGroupLinkPattern[] = L"%sGlimmora %s.lnk";
constexpr const wchar_t* const kOldGroupLinkVersions[] = {L"4.54", L"4.53"};

// The other links of the group, in the order they are made. Targets take the
// install folder with its closing backslash.
struct GroupLink {
    const wchar_t* linkName;
    const wchar_t* targetPattern;
    const wchar_t* arguments;     // null: none
    bool viewerIcon;              // icon: the viewer, index kThumbnailsIconIndex
    bool skippedOnNt62;           // left out when the system reports NT 6.2
};
constexpr GroupLink kGroupLinks[] = {
    {L"Glimmora - Thumbnails.lnk", L"%s" GLIMMORA_VIEWER_EXE, kThumbnailsArguments, true, false},
    {L"Glimmora deinstallieren.lnk", L"%s" GLIMMORA_UNINSTALLER_EXE, nullptr, false, true},
    {L"Über Glimmora.lnk", L"%sgm_about.txt", nullptr, false, false},
    {L"Was ist neu.lnk", L"%sgm_changes.txt", nullptr, false, false},
    {L"Kommandozeilen-Optionen.lnk", L"%sgm_options.txt", nullptr, false, false},
    {L"Verfügbare PlugIns.lnk", L"%sgm_plugins.txt", nullptr, false, false},
    {L"Verfügbare Sprachen.lnk", L"%sgm_languages.txt", nullptr, false, false},
    // One separator before the subfolder: the folder already ends in one.
    {L"Glimmora Hilfe.lnk", L"%shelp\\glimmora32_deutsch.chm", nullptr, false, false},
};
// The viewer's executable inside the install folder (install folder).
constexpr const wchar_t kGroupViewerTargetPattern[] = L"%s" GLIMMORA_VIEWER_EXE;
