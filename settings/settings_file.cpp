#include "settings/settings_file.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/folder_creation.h"
#include "common/path_text.h"
#include "product/product.h"
#include "settings/settings_copy.h"
#include "settings/settings_folder_text.h"
#include "settings/settings_utf16.h"
#include "settings/toolbar_skin.h"

namespace {
const wchar_t kOthersSection[] = L"Others";
const wchar_t kIniFolderKey[] = L"INI_Folder";
const wchar_t kLanguageSection[] = L"Language";
const wchar_t kLanguageDllKey[] = L"DLL";
const wchar_t kLanguageDllValue[] = L"DEUTSCH.DLL";
const wchar_t kLanguageKey[] = L"Lang";
const wchar_t kLanguageValue[] = L"Deutsch";
const wchar_t kDefaultLanguageKey[] = L"DefaultLang";
const wchar_t kToolbarSection[] = L"Toolbar";
const wchar_t kSkinKey[] = L"Skin";
const wchar_t kSizeKey[] = L"Size";
const wchar_t kAppLayoutMarks[][16] = {L"Glimmora32_App", L"Glimmora64_App"};

bool IsAppFolderLayout(const wchar_t* settingsIni) {
    for (const auto& mark : kAppLayoutMarks)
        if (wcsstr(settingsIni, mark)) return true;
    return false;
}

// The settings folder of a redirection, created, and the settings file in
// it. False, with nothing created, when there is no such folder (a bare file
// name would land in the Windows folder): the settings then stay in the
// target folder, as without a redirection.
bool PrepareSettingsFolder(const wchar_t* iniFolder, wchar_t* settingsIni) {
    wchar_t folder[kPathChars] = {};
    if (!RedirectedSettingsFolder(iniFolder, folder)) return false;
    EnsureFolder(folder, kPathChars);  // a folder that cannot be made is not reported
    return SUCCEEDED(StringCchPrintfW(settingsIni, kPathChars, L"%s%s", folder, kSettingsFileName));
}
}  // namespace

bool RedirectedSettingsFolder(const wchar_t* iniFolder, wchar_t* folder) {
    folder[0] = L'\0';
    if (!iniFolder || !iniFolder[0] || !ExpandSettingsFolder(iniFolder, folder)) return false;
    // Room for a backslash of its own and the file name.
    if (wcslen(folder) + 1 + wcslen(kSettingsFileName) >= kPathChars) {
        folder[0] = L'\0';
        return false;
    }
    AppendBackslash(folder, kPathChars);
    return true;
}

bool ReadSettingsRedirection(const wchar_t* programIni, wchar_t* folder) {
    folder[0] = L'\0';
    // Room for a value longer than any folder, to see that it does not fit.
    constexpr DWORD kValueChars = kDoublePathChars;
    wchar_t value[kValueChars] = {};
    DWORD length = GetPrivateProfileStringW(kOthersSection, kIniFolderKey, L"", value, kValueChars, programIni);
    if (length == 0 || length >= kValueChars - 1 || !ExpandSettingsFolder(value, folder)) return false;
    AppendBackslash(folder, kPathChars);
    if (folder[wcslen(folder) - 1] != L'\\') {
        folder[0] = L'\0';
        return false;
    }
    return true;
}

void WriteSettingsFile(const wchar_t* targetFolder, const wchar_t* iniFolder, wchar_t* settingsIni) {
    settingsIni[0] = L'\0';
    wchar_t programIni[kPathChars] = {};
    if (FAILED(StringCchCopyW(programIni, kPathChars, targetFolder ? targetFolder : L""))) return;
    TrimSpaces(programIni);
    AppendBackslash(programIni, kPathChars);
    if (FAILED(StringCchCatW(programIni, kPathChars, kSettingsFileName))) return;

    // A redirection whose folder does not fit a path is not made: the
    // settings then stay beside the program.
    bool redirected = PrepareSettingsFolder(iniFolder, settingsIni);
    if (!redirected) StringCchCopyW(settingsIni, kPathChars, programIni);
    bool appFolderLayout = redirected && IsAppFolderLayout(settingsIni);

    // Every change is made on a copy of each file, which replaces the file
    // only once it holds all of them: a run ended in between leaves the
    // user's settings as they were. A redirection that the ANSI code page
    // cannot hold makes the program's file UTF-16, so that it reads back
    // exactly.
    SettingsCopy program;
    SettingsCopy separate;
    program.Begin(programIni, redirected && !HoldsInAnsiCodePage(iniFolder));
    SettingsCopy* settings = &program;
    if (!program.IsFor(settingsIni)) {
        separate.Begin(settingsIni, false);
        settings = &separate;
    }

    program.WriteEntry(kOthersSection, kIniFolderKey, redirected ? iniFolder : nullptr);
    settings->WriteEntry(kLanguageSection, kLanguageDllKey, kLanguageDllValue);
    settings->WriteEntry(kLanguageSection, kLanguageKey, kLanguageValue);
    if (appFolderLayout) {
        program.WriteEntry(kLanguageSection, kDefaultLanguageKey, kLanguageDllValue);
        program.WriteEntry(kLanguageSection, kLanguageKey, kLanguageValue);
    }

    wchar_t skin[kPathChars] = {};
    settings->ReadEntry(kToolbarSection, kSkinKey, skin);
    if (!skin[0]) {  // else an earlier installation chose it
        ToolbarSkin chosen = ChooseToolbarSkin();
        settings->WriteEntry(kToolbarSection, kSkinKey, chosen.Skin);
        settings->WriteEntry(kToolbarSection, kSizeKey, chosen.Size);
        if (appFolderLayout) {
            program.WriteEntry(kToolbarSection, kSkinKey, kDefaultToolbarSkin.Skin);
            program.WriteEntry(kToolbarSection, kSizeKey, kDefaultToolbarSkin.Size);
        }
    }
    // The program's file first: once it names the settings folder, a copy
    // that a run ended there leaves is found and removed by the next run.
    program.Commit();  // failures are not reported
    separate.Commit();
}
