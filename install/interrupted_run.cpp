#include "install/interrupted_run.h"

#include <windows.h>

#include "install/settings_leftovers.h"
#include "payload/archive_temp_copy.h"
#include "payload/leftovers.h"

namespace {
// Every member an installation may have: the payload's, and a release's
// extra members (none in other builds), in archive order.
#define PAYLOAD_MEMBER(name, source) L"" name,
constexpr const wchar_t* const kMembers[] = {
#include "product/payload_members.inc"
#include "installed_extras.inc"
};
#undef PAYLOAD_MEMBER
}  // namespace

void RecoverInterruptedRun(const wchar_t* folder) {
    ResolveMemberLeftovers(folder, kMembers, static_cast<int>(ARRAYSIZE(kMembers)));
    RemoveSettingsLeftovers(folder);
    RemoveTempCopies(kPayloadTempFileName);
}
