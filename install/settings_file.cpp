#include "install/settings_file.h"

#include <stdio.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/owners.h"
#include "common/path_text.h"
#include "common/replace_file.h"
#include "install/path_helpers.h"
#include "install/settings_copy.h"
#include "install/target_folder.h"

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

const ToolbarSkin kLargeSkin = {L"gnome-colors-human_48.png", L"48"};
const ToolbarSkin kMediumSkin = {L"gnome-colors-wise_32.png", L"32"};
const ToolbarSkin kSmallSkin = {L"Basalt_16.png", L"16"};
const ToolbarSkin kDefaultSkin = {L"Cobalt_24.png", L"24"};

bool IsAppFolderLayout(const wchar_t* settingsIni) {
    for (const auto& mark : kAppLayoutMarks)
        if (wcsstr(settingsIni, mark)) return true;
    return false;
}

// The settings folder of a redirection, created, and the settings file in
// it. False, with nothing created, when the expanded folder and the file
// name do not fit into one path, or when the folder expands to nothing (a
// bare file name would land in the Windows folder): the settings then stay
// in the target folder, as without a redirection.
bool PrepareSettingsFolder(const wchar_t* iniFolder, wchar_t* settingsIni) {
    wchar_t folder[kPathChars] = {};
    if (wcschr(iniFolder, L'%')) {
        if (!ExpandPercentVariables(iniFolder, folder)) return false;
    } else if (FAILED(StringCchCopyW(folder, kPathChars, iniFolder))) {
        return false;
    }
    // EnsureFolder only trims and shortens the text, and adds one backslash.
    wchar_t trimmed[kPathChars] = {};
    StringCchCopyW(trimmed, kPathChars, folder);
    TrimSpaces(trimmed);
    if (!trimmed[0]) return false;
    if (wcslen(trimmed) + 1 + wcslen(kSettingsFileName) >= kPathChars) return false;

    EnsureFolder(folder, kPathChars);  // a folder that cannot be made is not reported
    return SUCCEEDED(StringCchPrintfW(settingsIni, kPathChars, L"%s%s", folder, kSettingsFileName));
}

}  // namespace

int ExpandPercentVariables(const wchar_t* text, wchar_t* out) {
    out[0] = L'\0';
    size_t used = 0;
    auto refuse = [&]() {
        out[0] = L'\0';
        return 0;
    };
    for (const wchar_t* p = text; *p;) {
        if (*p != L'%') {
            if (used + 1 >= kPathChars) return refuse();
            out[used++] = *p++;
            out[used] = L'\0';
            continue;
        }
        const wchar_t* nameStart = p + 1;
        const wchar_t* nameEnd = wcschr(nameStart, L'%');
        if (!nameEnd) nameEnd = nameStart + wcslen(nameStart);
        size_t nameLength = static_cast<size_t>(nameEnd - nameStart);
        if (nameLength >= kPathChars) return refuse();
        p = *nameEnd ? nameEnd + 1 : nameEnd;
        if (nameLength == 0) continue;

        wchar_t name[kPathChars] = {};
        StringCchCopyNW(name, kPathChars, nameStart, nameLength);
        wchar_t value[kPathChars] = {};
        DWORD valueLength = GetEnvironmentVariableW(name, value, kPathChars);
        if (valueLength >= kPathChars) return refuse();  // the room the value would need
        if (valueLength == 0) continue;
        if (used + valueLength >= kPathChars) return refuse();
        StringCchCopyW(out + used, kPathChars - used, value);
        used += valueLength;
    }
    return 1;
}

bool ReadSettingsRedirection(const wchar_t* programIni, wchar_t* folder) {
    folder[0] = L'\0';
    // Room for a value longer than any folder, to see that it does not fit.
    constexpr DWORD kValueChars = kDoublePathChars;
    wchar_t value[kValueChars] = {};
    DWORD length = GetPrivateProfileStringW(kOthersSection, kIniFolderKey, L"", value, kValueChars, programIni);
    if (length == 0 || length >= kValueChars - 1 || !ExpandPercentVariables(value, folder)) return false;
    TrimSpaces(folder);
    AppendBackslash(folder);
    size_t folderLength = wcslen(folder);
    if (folderLength == 0 || folder[folderLength - 1] != L'\\') {
        folder[0] = L'\0';
        return false;
    }
    return true;
}

ToolbarSkin SkinForScreen(int screenHeight, int logPixels) {
    int dpiPercent = logPixels * 100 / 96;
    if (screenHeight >= 1600 || dpiPercent >= 170) return kLargeSkin;
    if (screenHeight > 1200 || dpiPercent >= 150) return kMediumSkin;
    if (screenHeight < 768) return kSmallSkin;
    return kDefaultSkin;
}

ToolbarSkin ChooseToolbarSkin() {
    int logPixels = 96;
    if (HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr)) {
        logPixels = GetDeviceCaps(display, LOGPIXELSX);
        DeleteDC(display);
    }
    return SkinForScreen(GetSystemMetrics(SM_CYFULLSCREEN), logPixels);
}

void WriteSettingsFile(const wchar_t* targetFolder, const wchar_t* iniFolder, wchar_t* settingsIni) {
    settingsIni[0] = L'\0';
    wchar_t programIni[kPathChars] = {};
    if (FAILED(StringCchCopyW(programIni, kPathChars, targetFolder ? targetFolder : L""))) return;
    TrimSpaces(programIni);
    AppendBackslash(programIni);
    if (FAILED(StringCchCatW(programIni, kPathChars, kSettingsFileName))) return;

    // A redirection whose folder does not fit a path is not made: the
    // settings then stay beside the program.
    bool redirected = iniFolder && iniFolder[0] && PrepareSettingsFolder(iniFolder, settingsIni);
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
            program.WriteEntry(kToolbarSection, kSkinKey, kDefaultSkin.Skin);
            program.WriteEntry(kToolbarSection, kSizeKey, kDefaultSkin.Size);
        }
    }
    // The program's file first: once it names the settings folder, a copy
    // that a run ended there leaves is found and removed by the next run.
    program.Commit();  // failures are not reported
    separate.Commit();
}

int ConvertSettingsFileToUnicode(const wchar_t* path) {
    if (!path || !path[0]) return 1;
    ScopedFile source(_wfopen(path, L"rb"));
    if (!source.get()) return 1;
    unsigned char mark[2] = {};
    if (fread(mark, 1, 2, source.get()) == 2 && mark[0] == 0xFF && mark[1] == 0xFE) return 1;
    rewind(source.get());

    wchar_t tempPath[kPathChars] = {};
    ComposePathParts(path, tempPath, kPathChars, kPathDrive | kPathDirectory);
    if (FAILED(StringCchCatW(tempPath, kPathChars, kSettingsTempFileName))) return 1;
    // A conversion that did not reach the disk in full never replaces the file.
    int pieces = 0;
    bool created = false;
    bool written = WriteSettingsInUtf16(source.get(), tempPath, &pieces, &created);
    source.Close();
    if (!written) return created ? 0 : 1;
    if (pieces == 0) {
        _wremove(tempPath);
        return 1;
    }
    return ReplaceWithFile(tempPath, path) ? 1 : 0;
}
