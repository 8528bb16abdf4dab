// The files and folders that an installation unpacks into its folder: the
// members of the setup's payload archive, in archive order.
#pragma once

constexpr int kInstalledMemberCount = 38;
// Relative names with "/" separators; folder names end in "/".
extern const wchar_t* const kInstalledMembers[kInstalledMemberCount];
