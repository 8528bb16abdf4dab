#include "install/settings_file.h"

#include <stdio.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "framework/owners.h"
#include "install/path_helpers.h"
#include "install/replace_file.h"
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

// The byte-order mark and the 78-byte header line with an empty line after it.
const wchar_t kUnicodeHeader[] = L"\xFEFF; UNICODE FILE - edit with care ;-)\r\n\r\n";
static_assert((ARRAYSIZE(kUnicodeHeader) - 1) * sizeof(wchar_t) == 2 + 78, "header of 78 bytes");
constexpr size_t kPieceBytes = 2047;
constexpr size_t kPieceUnits = 2048;

void WriteEntry(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                const wchar_t* file) {
    WritePrivateProfileStringW(section, key, value, file);  // failures are not reported
}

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

// Appends count UTF-16 units to out as little-endian bytes, and counts them
// in *bytes.
bool WriteUnits(FILE* out, const wchar_t* units, size_t count, ULONGLONG* bytes) {
    *bytes += count * sizeof(wchar_t);
    return fwrite(units, sizeof(wchar_t), count, out) == count;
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
    constexpr DWORD kValueChars = 2 * kPathChars;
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
    if (redirected) {
        WriteEntry(kOthersSection, kIniFolderKey, iniFolder, programIni);
    } else {
        WriteEntry(kOthersSection, kIniFolderKey, nullptr, programIni);
        StringCchCopyW(settingsIni, kPathChars, programIni);
    }
    bool appFolderLayout = redirected && IsAppFolderLayout(settingsIni);

    WriteEntry(kLanguageSection, kLanguageDllKey, kLanguageDllValue, settingsIni);
    WriteEntry(kLanguageSection, kLanguageKey, kLanguageValue, settingsIni);
    if (appFolderLayout) {
        WriteEntry(kLanguageSection, kDefaultLanguageKey, kLanguageDllValue, programIni);
        WriteEntry(kLanguageSection, kLanguageKey, kLanguageValue, programIni);
    }

    wchar_t skin[kPathChars] = {};
    GetPrivateProfileStringW(kToolbarSection, kSkinKey, L"", skin, kPathChars, settingsIni);
    if (skin[0]) return;  // an earlier installation chose it
    ToolbarSkin chosen = ChooseToolbarSkin();
    WriteEntry(kToolbarSection, kSkinKey, chosen.Skin, settingsIni);
    WriteEntry(kToolbarSection, kSizeKey, chosen.Size, settingsIni);
    if (appFolderLayout) {
        WriteEntry(kToolbarSection, kSkinKey, kDefaultSkin.Skin, programIni);
        WriteEntry(kToolbarSection, kSizeKey, kDefaultSkin.Size, programIni);
    }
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
    ScopedFile target(_wfopen(tempPath, L"wb"));
    if (!target.get()) return 1;

    ULONGLONG bytes = 0;
    bool written = WriteUnits(target.get(), kUnicodeHeader, ARRAYSIZE(kUnicodeHeader) - 1, &bytes);

    // One line, or a piece of kPieceBytes of a longer one, at a time.
    int pieces = 0;
    char piece[kPieceBytes];
    wchar_t units[kPieceUnits];
    while (written) {
        size_t length = 0;
        int c = 0;
        while (length < kPieceBytes && (c = getc(source.get())) != EOF) {
            piece[length++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        if (length == 0) break;
        int count = MultiByteToWideChar(CP_ACP, 0, piece, static_cast<int>(length), units, kPieceUnits - 1);
        written = count > 0 && WriteUnits(target.get(), units, static_cast<size_t>(count), &bytes);
        ++pieces;
    }
    written = !ferror(source.get()) && written;
    source.Close();
    // The run-time library may report a close as successful although its
    // last buffered bytes could not be written (a full disk).
    written = target.Close() && written && HasFileSize(tempPath, bytes);

    // A conversion that did not reach the disk in full never replaces the file.
    if (!written) {
        _wremove(tempPath);
        return 0;
    }
    if (pieces == 0) {
        _wremove(tempPath);
        return 1;
    }
    return ReplaceWithFile(tempPath, path) ? 1 : 0;
}
