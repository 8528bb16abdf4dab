// The files and folders that an installation unpacks into its folder: the
// members of the setup's payload archive, in archive order: the setup's own
// list, then the extra members of a release (tools/build-release writes
// them into installed_extras.inc of its build tree; other builds have none).
#pragma once

#include "product/member_names.h"  // IsFolderMember of these names

// Relative names with "/" separators; folder names end in "/".
extern const wchar_t* const kInstalledMembers[];
extern const int kInstalledMemberCount;

// folder + member name with "/" turned into "\" (kUninstallPathChars);
// false when it does not fit.
bool MemberPath(const wchar_t* folder, const wchar_t* member, wchar_t* out);
