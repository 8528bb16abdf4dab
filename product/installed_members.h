// The files and folders that an installation unpacks into its folder: the
// members of the setup's payload archive, in archive order: the setup's own
// list (product/payload_members.inc), then the extra members of a release
// (tools/build-release writes them into installed_extras.inc of its build
// tree; other builds have none). The uninstaller removes these, and a setup
// run recovers them after an interrupted run.
#pragma once

#include "product/member_names.h"  // IsFolderMember of these names

// Relative names with "/" separators; folder names end in "/".
extern const wchar_t* const kInstalledMembers[];
extern const int kInstalledMemberCount;
