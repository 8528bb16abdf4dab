// The target folder's limit against the paths that a run really builds below
// it, from the tables the setup and the uninstaller use.
#include <gtest/gtest.h>

#include <windows.h>
#include <strsafe.h>

#include <string>
#include <vector>

#include "payload/staging_names.h"
#include "product/path_limits.h"
#include "product/registry_names.h"
#include "settings/settings_file.h"
#include "uninstall/installed_files.h"

namespace {
struct BuiltPath {
    std::wstring path;
    bool folder;
};

std::wstring Format(const wchar_t* pattern, const std::wstring& argument) {
    wchar_t out[1024] = {};
    EXPECT_TRUE(SUCCEEDED(StringCchPrintfW(out, 1024, pattern, argument.c_str())));
    return out;
}

// Every path that a run creates or opens below the folder (ending in a
// backslash): the members and their staged files, the settings file and the
// conversion's temporary file, the group links' targets.
std::vector<BuiltPath> PathsBelow(const std::wstring& folder) {
    std::vector<BuiltPath> paths;
    for (int i = 0; i < kInstalledMemberCount; ++i) {
        std::wstring path = folder + kInstalledMembers[i];
        for (wchar_t& c : path)
            if (c == L'/') c = L'\\';
        if (path.back() == L'\\') {
            paths.push_back({path.substr(0, path.size() - 1), true});
            continue;
        }
        paths.push_back({path, false});
        paths.push_back({path + kStagedSuffix, false});
    }
    paths.push_back({folder + kSettingsFileName, false});
    paths.push_back({folder + kSettingsTempFileName, false});
    paths.push_back({Format(kGroupViewerTargetPattern, folder), false});
    for (const GroupLink& link : kGroupLinks) paths.push_back({Format(link.targetPattern, folder), false});
    return paths;
}

size_t LongestPath(const std::vector<BuiltPath>& paths) {
    size_t longest = 0;
    for (const BuiltPath& p : paths) longest = p.path.size() > longest ? p.path.size() : longest;
    return longest;
}

std::wstring FolderOfLength(size_t length) { return L"C:\\" + std::wstring(length - 4, L'x') + L"\\"; }

TEST(TargetFolderLimit, AtTheLimitEveryPathFitsAndTheLongestFillsMaxPath) {
    std::wstring folder = FolderOfLength(kMaxTargetFolderChars);
    std::vector<BuiltPath> paths = PathsBelow(folder);
    for (const BuiltPath& p : paths) {
        SCOPED_TRACE(std::string(p.path.begin() + folder.size(), p.path.end()));
        EXPECT_LE(p.path.size(), p.folder ? kMaxDirectoryLength : kMaxPathLength);
    }
    EXPECT_EQ(kMaxPathLength, LongestPath(paths));
    // One character more and a path no longer fits.
    EXPECT_EQ(kMaxPathLength + 1, LongestPath(PathsBelow(FolderOfLength(kMaxTargetFolderChars + 1))));
}

TEST(TargetFolderLimit, RegistryTextsAndTheUninstallersPathsHoldAFolderAtTheLimit) {
    std::wstring folder = FolderOfLength(kMaxTargetFolderChars);
    std::wstring viewer = Format(kGroupViewerTargetPattern, folder);
    EXPECT_LE(viewer.size(), kMaxPathLength);
    EXPECT_LT(Format(kOpenCommandPattern, viewer).size(), kOpenCommandReadChars);
    EXPECT_LT(Format(kBrowseCommandPattern, viewer).size(), kCommandChars);
    EXPECT_LT(Format(kUninstallStringPattern, folder).size(), kCommandChars);

    // The uninstaller reaches every member, and every leftover of a staged
    // one, of an installation at this limit and at that of earlier setups.
    for (size_t length : {kMaxTargetFolderChars, kEarlierMaxTargetFolderChars})
        EXPECT_LT(LongestPath(PathsBelow(FolderOfLength(length))), kUninstallPathChars) << length;
}
}  // namespace
