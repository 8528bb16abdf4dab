#include "settings/settings_leftovers.h"

#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/path_text.h"
#include "common/contained_folder.h"
#include "product/product.h"
#include "settings/settings_file.h"

namespace {
// Room for the settings of an installation that an earlier setup made with a
// longer folder limit.
constexpr size_t kLongPathChars = kDoublePathChars;

bool RemoveTempFileIn(const wchar_t* folder) {
    wchar_t path[kLongPathChars];
    if (FAILED(StringCchPrintfW(path, kLongPathChars, L"%s%s", folder, kSettingsTempFileName))) return false;
    if (!IsExistingFile(path)) return false;
    // The folder may be one that users can change: a link of that name
    // stays, and so does what it leads to.
    ContainedFolder(folder).Delete(path);
    return true;
}
}  // namespace

bool RemoveSettingsLeftovers(const wchar_t* folder) {
    bool found = RemoveTempFileIn(folder);
    wchar_t programIni[kLongPathChars];
    if (FAILED(StringCchPrintfW(programIni, kLongPathChars, L"%s%s", folder, kSettingsFileName))) return found;
    wchar_t settingsFolder[kPathChars];
    if (!ReadSettingsRedirection(programIni, settingsFolder)) return found;
    return RemoveTempFileIn(settingsFolder) || found;
}
