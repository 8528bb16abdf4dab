/*
 * Removes the settings file's temporary copy left beside the program and in the folder its
 * settings are redirected to. The redirection is read from the program's own settings file, and
 * the result tells whether either folder held such a copy.
 */
#include "install/settings_leftovers.h"

#include <windows.h>
#include <strsafe.h>

#include "install/path_helpers.h"
#include "install/settings_file.h"

namespace {
const wchar_t kOthersSection[] = L"Others";
const wchar_t kIniFolderKey[] = L"INI_Folder";

bool RemoveTempFileIn(const wchar_t* folder) {
    wchar_t path[kPathChars];
    if (FAILED(StringCchPrintfW(path, kPathChars, L"%s%s", folder, kSettingsTempFileName))) return false;
    DWORD attributes = GetFileAttributesW(path);
    // A folder of that name, or no entry at all, counts as nothing found; a file counts as found
    // even when deleting it fails.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    DeleteFileW(path);
    return true;
}
}  // namespace

bool RemoveSettingsLeftovers(const wchar_t* folder) {
    bool found = RemoveTempFileIn(folder);
    wchar_t programIni[kPathChars];
    if (FAILED(StringCchPrintfW(programIni, kPathChars, L"%s%s", folder, kSettingsFileName))) return found;
    wchar_t redirection[kPathChars] = {};
    GetPrivateProfileStringW(kOthersSection, kIniFolderKey, L"", redirection, kPathChars, programIni);
    wchar_t settingsFolder[kPathChars] = {};
    // An empty value, or one that expands to nothing or does not fit, leaves only the program
    // folder's result.
    if (!redirection[0] || !ExpandPercentVariables(redirection, settingsFolder) || !settingsFolder[0]) return found;
    TrimSpaces(settingsFolder);
    AppendBackslash(settingsFolder);
    return RemoveTempFileIn(settingsFolder) || found;
}
