/*
 * Expands each PAYLOAD_MEMBER entry of the setup's list and the release extras into one array of
 * wide names, then checks at compile time that the names use "/" and that the longest file and
 * folder names equal the limits from which path_limits.h derives the target folder's length.
 */
#include "product/installed_members.h"

#include <windows.h>

#include "product/path_limits.h"

#define PAYLOAD_MEMBER(name, source) L"" name,
constexpr const wchar_t* const kInstalledMembers[] = {
#include "product/payload_members.inc"
#include "installed_extras.inc"
};
#undef PAYLOAD_MEMBER
const int kInstalledMemberCount = static_cast<int>(ARRAYSIZE(kInstalledMembers));

namespace {
// The longest file and folder member (folder names with their "/").
constexpr size_t LongestMember(bool folders) {
    size_t longest = 0;
    for (const wchar_t* member : kInstalledMembers) {
        size_t length = path_limits::Length(member);
        if (IsFolderMember(member) == folders) longest = path_limits::Longer(longest, length);
    }
    return longest;
}

// The list writes "/" only: no name ends in "\".
constexpr bool EndsInBackslash() {
    for (const wchar_t* member : kInstalledMembers)
        if (member[path_limits::Length(member) - 1] == L'\\') return true;
    return false;
}
}  // namespace
static_assert(!EndsInBackslash(), "member names use \"/\" separators");
// Equality, not just fitting: a longer member added to either list fails here until
// kLongestMemberNameChars is raised to match.
static_assert(LongestMember(false) == kLongestMemberNameChars, "the target folder's limit counts the longest member");
static_assert(LongestMember(true) == kLongestMemberFolderChars, "the limit counts the longest member folder");
