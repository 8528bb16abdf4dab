// The files and folders that an installation unpacks into its folder: the
// members of the setup's payload archive, in archive order.
#pragma once

constexpr int kInstalledMemberCount = 38;
// Relative names with "/" separators; folder names end in "/".
extern const wchar_t* const kInstalledMembers[kInstalledMemberCount];

// Whether a member name is a folder member (it ends in "/").
bool IsFolderMember(const wchar_t* member);

// folder + member name with "/" turned into "\" (kUninstallPathChars);
// false when it does not fit.
bool MemberPath(const wchar_t* folder, const wchar_t* member, wchar_t* out);
