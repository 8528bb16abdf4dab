// How long a target folder may be, derived once from the longest path that an
// installation run creates or reads back below it. Windows refuses paths
// beyond MAX_PATH (259 characters and a terminator) to a program without a
// long-path manifest; Wine does not, so only this arithmetic keeps the two
// alike. Lengths are counted in characters without a terminator; the sizes of
// buffers (kOpenCommandReadChars, kUninstallPathChars) include it.
#pragma once
#include <stddef.h>

#include "common/bounded_format.h"
#include "common/path_text.h"
#include "product/product.h"
#include "product/registry_names.h"

namespace path_limits {
constexpr size_t Length(const wchar_t* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// The characters that a pattern gives besides the texts of its "%s" ("%%"
// gives one "%").
constexpr size_t FixedChars(const wchar_t* pattern) {
    size_t n = 0;
    for (size_t i = 0; pattern[i]; ++i) {
        if (pattern[i] == L'%' && pattern[i + 1] == L's') {
            ++i;
            continue;
        }
        if (pattern[i] == L'%' && pattern[i + 1] == L'%') ++i;
        ++n;
    }
    return n;
}

constexpr size_t Longer(size_t a, size_t b) { return a > b ? a : b; }

constexpr size_t LongestGroupLinkTarget() {
    size_t longest = FixedChars(kGroupViewerTargetPattern);
    for (const GroupLink& link : kGroupLinks) longest = Longer(longest, FixedChars(link.targetPattern));
    return longest;
}
}  // namespace path_limits

// MAX_PATH without its terminator: the longest path that Windows takes.
constexpr size_t kMaxPathLength = kPathChars - 1;
// A folder that CreateDirectoryW makes must leave room for an 8.3 name.
constexpr size_t kMaxDirectoryLength = kPathChars - 12 - 1;

// The longest member name of the payload archive, "Toolbars/gnome-colors-
// human_48.png"; the product tests check the shipped archive against it.
constexpr size_t kLongestMemberNameChars = 34;
// The longest member folder with its separator, "Languages/".
constexpr size_t kLongestMemberFolderChars = 10;
// While the run works on a member, its file carries a suffix of the run's
// own, ".gm_part" the longest of them; the payload's staging names are
// checked against this at their definition.
constexpr size_t kLongestWorkSuffixChars = 8;
// The settings conversion writes its temporary file beside the settings.
constexpr size_t kSettingsTempNameChars = path_limits::Length(kSettingsTempFileName);
// The targets of the start-menu group's links, "help\glimmora32_deutsch.chm"
// the longest of them.
constexpr size_t kLongestLinkTargetChars = path_limits::LongestGroupLinkTarget();

// The longest name below the target folder that a run creates or opens.
constexpr size_t kLongestNameBelowFolder =
    path_limits::Longer(path_limits::Longer(kLongestMemberNameChars + kLongestWorkSuffixChars,
                                            kSettingsTempNameChars),
                        kLongestLinkTargetChars);

// The normalised, absolute target folder, final backslash included, has at
// most this many characters.
constexpr size_t kMaxTargetFolderChars = kMaxPathLength - kLongestNameBelowFolder;

static_assert(kMaxTargetFolderChars + kLongestMemberFolderChars <= kMaxDirectoryLength,
              "every member folder can be created");
static_assert(kMaxTargetFolderChars + path_limits::Length(kViewerExeName) <= kMaxPathLength,
              "the viewer's path fits");

// The next run reads the open command back into a buffer of the size it was
// built in and cuts the viewer's path out of it: an installation that it
// could not read back would get a second copy in the default folder.
constexpr size_t kOpenCommandReadChars = kCommandChars;
static_assert(kMaxTargetFolderChars + path_limits::Length(kViewerExeName) +
                      path_limits::FixedChars(kOpenCommandPattern) < kOpenCommandReadChars,
              "the open command of a folder at the limit is read back whole");

// The uninstaller's path buffers. They hold an installation at the limit with
// room to spare, and one that an earlier setup made with its longer limit
// (242 characters; Wine let those install) as well.
constexpr size_t kEarlierMaxTargetFolderChars = 242;
constexpr size_t kUninstallPathChars = kDoublePathChars;
static_assert(kEarlierMaxTargetFolderChars + kLongestNameBelowFolder < kUninstallPathChars,
              "the uninstaller reaches every file of an earlier installation");
