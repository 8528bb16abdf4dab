/*
 * Clears what an interrupted run left in folder: member files waiting under set-aside or staged
 * names, settings temporaries, and the archive's temporary copies.
 */
#include "install/interrupted_run.h"

#include <windows.h>

#include "install/settings_leftovers.h"
#include "payload/archive_temp_copy.h"
#include "payload/leftovers.h"
#include "product/installed_members.h"

void RecoverInterruptedRun(const wchar_t* folder) {
    ResolveMemberLeftovers(folder, kInstalledMembers, kInstalledMemberCount);
    RemoveSettingsLeftovers(folder);
    RemoveTempCopies(kPayloadTempFileName);
}
