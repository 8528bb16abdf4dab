#include "uninstall/remove_leftovers.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "install/path_limits.h"
#include "install/settings_leftovers.h"
#include "payload/extract_payload.h"
#include "payload/leftovers.h"
#include "uninstall/installed_files.h"

namespace {
// folder + member for file members only: their leftovers stand beside them.
bool FileMemberPath(const wchar_t* folder, const wchar_t* member, wchar_t* out) {
    return !IsFolderMember(member) && MemberPath(folder, member, out);
}
}  // namespace

bool HasSetupLeftovers(const wchar_t* folder) {
    wchar_t path[kUninstallPathChars];
    for (int i = 0; i < kInstalledMemberCount; ++i)
        if (FileMemberPath(folder, kInstalledMembers[i], path) && HasStagedLeftovers(path)) return true;
    return false;
}

void RemoveSetupLeftovers(const wchar_t* folder) {
    wchar_t path[kUninstallPathChars];
    for (int i = 0; i < kInstalledMemberCount; ++i)
        if (FileMemberPath(folder, kInstalledMembers[i], path)) ResolveStagedLeftovers(path);
    RemoveSettingsLeftovers(folder);
    RemoveTempCopies(kPayloadTempFileName);
}
