#include "uninstall/remove_leftovers.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "install/settings_leftovers.h"
#include "payload/extract_payload.h"
#include "payload/leftovers.h"
#include "uninstall/installed_files.h"

namespace {
// Longer than any folder the uninstaller can be started from, with the
// longest member name.
constexpr size_t kMemberPathChars = kTempPathChars;

bool IsFolderMember(const wchar_t* member) {
    size_t length = wcslen(member);
    return length > 0 && member[length - 1] == L'/';
}

// folder + member, "/" turned into "\"; false for folder members and paths
// that do not fit.
bool FileMemberPath(const wchar_t* folder, const wchar_t* member, wchar_t* out) {
    if (IsFolderMember(member) || FAILED(StringCchPrintfW(out, kMemberPathChars, L"%s%s", folder, member)))
        return false;
    for (wchar_t* p = out; *p; ++p)
        if (*p == L'/') *p = L'\\';
    return true;
}
}  // namespace

bool HasSetupLeftovers(const wchar_t* folder) {
    wchar_t path[kMemberPathChars];
    for (const wchar_t* member : kInstalledMembers)
        if (FileMemberPath(folder, member, path) && HasStagedLeftovers(path)) return true;
    return false;
}

void RemoveSetupLeftovers(const wchar_t* folder) {
    wchar_t path[kMemberPathChars];
    for (const wchar_t* member : kInstalledMembers)
        if (FileMemberPath(folder, member, path)) ResolveStagedLeftovers(path);
    RemoveSettingsLeftovers(folder);
    RemoveTempCopies(kPayloadTempFileName);
}
