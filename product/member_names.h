// Names of the payload's members, as the archive stores them and as the
// member list (product/payload_members.inc) writes them.
#pragma once
#include <stddef.h>

// Whether name names a folder member: it ends in a separator. The list and
// the archives the setup builds write "/"; archivers that write "\" are
// read the same way.
template <typename Char>
constexpr bool IsFolderMember(const Char* name) {
    size_t length = 0;
    while (name[length]) ++length;
    return length > 0 && (name[length - 1] == Char('/') || name[length - 1] == Char('\\'));
}
