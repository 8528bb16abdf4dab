#include "uninstall/installed_files.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "install/path_limits.h"

constexpr const wchar_t* const kInstalledMembers[] = {
    L"Languages/",
    L"Languages/Deutsch.dll",
    L"Plugins/",
    L"Plugins/Video.dll",
    L"Plugins/Icons.dll",
    L"Plugins/Slideshow.exe",
    L"Plugins/Effects.dll",
    L"gm_about.txt",
    L"gm_changes.txt",
    L"gm_languages.txt",
    L"gm_options.txt",
    L"gm_plugins.txt",
    L"gm_uninstall.exe",
    L"Help/",
    L"Html/",
    L"Html/slideshow.html",
    L"Html/thumbnails.html",
    L"Html/frame.html",
    L"glimmora32.chm",
    L"Toolbars/",
    L"Plugins/Paint.dll",
    L"Toolbars/Basalt_16.png",
    L"Toolbars/Basalt_16.txt",
    L"Toolbars/Cobalt_24.png",
    L"Toolbars/Cobalt_24.txt",
    L"Plugins/RegionCapture.dll",
    L"Languages/PX_Deutsch.lng",
    L"Help/glimmora32_deutsch.chm",
    L"Plugins/Tools.dll",
    L"Toolbars/gnome-colors-human_48.png",
    L"Toolbars/gnome-colors-human_48.txt",
    L"Toolbars/gnome-colors-wise_32.png",
    L"Toolbars/gnome-colors-wise_32.txt",
    L"glimmora32.exe",
    L"Plugins/Jpg_transform.dll",
    L"Plugins/Metadata.dll",
    L"Html/copy_files.txt",
    L"#readme_zip_users.txt",
#include "installed_extras.inc"
};
const int kInstalledMemberCount = static_cast<int>(ARRAYSIZE(kInstalledMembers));

namespace {
// The longest file and folder member (folder names with their "/").
constexpr size_t LongestMember(bool folders) {
    size_t longest = 0;
    for (const wchar_t* member : kInstalledMembers) {
        size_t length = path_limits::Length(member);
        if ((member[length - 1] == L'/') == folders) longest = path_limits::Longer(longest, length);
    }
    return longest;
}
}  // namespace
static_assert(LongestMember(false) == kLongestMemberNameChars, "the target folder's limit counts the longest member");
static_assert(LongestMember(true) == kLongestMemberFolderChars, "the limit counts the longest member folder");

bool IsFolderMember(const wchar_t* member) {
    size_t length = wcslen(member);
    return length > 0 && member[length - 1] == L'/';
}

bool MemberPath(const wchar_t* folder, const wchar_t* member, wchar_t* out) {
    if (FAILED(StringCchPrintfW(out, kUninstallPathChars, L"%s%s", folder, member))) return false;
    for (wchar_t* p = out; *p; ++p)
        if (*p == L'/') *p = L'\\';
    return true;
}
