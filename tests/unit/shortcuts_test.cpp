/*
 * Tests shell link creation and special folder lookup. Each fixture test initialises COM and gets
 * a fresh TempFolder whose path ends in a backslash, so file names are appended directly. Links
 * are written with CreateShortcutInFolder or CreateDesktopShortcut and read back field by field
 * through ReadLinkFields. A separate test checks that GetSpecialFolderPath always ends its result
 * in a backslash and writes within a 260-character buffer.
 */
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "../helpers/link_fields.h"
#include "guarded_buffer.h"
#include "shell/shortcuts.h"
#include "temp_folder.h"

namespace {
// GetFileAttributesW returns INVALID_FILE_ATTRIBUTES when the path cannot be found, so this also
// confirms that a refused link left no file behind.
bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ShortcutTest : public testing::Test {
protected:
    // Shell links are COM objects, so each test initialises COM, and TearDown balances it.
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
    TempFolder folder_;
};

TEST_F(ShortcutTest, ALinkInAFolderReadsBackWithEveryFieldItWasGiven) {
    std::wstring target = folder_.path() + L"glimmora32.exe";
    // The arguments are folder, file name, target, command-line arguments, icon file and icon
    // index 7.
    ASSERT_TRUE(CreateShortcutInFolder(folder_.path().c_str(), L"Glimmora - Thumbnails.lnk",
                                       target.c_str(), L"/thumbs", target.c_str(), 7));
    LinkFields link = ReadLinkFields((folder_.path() + L"Glimmora - Thumbnails.lnk").c_str());
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(target, link.target);
    EXPECT_EQ(L"/thumbs", link.arguments);
    EXPECT_EQ(target, link.iconFile);
    EXPECT_EQ(7, link.iconIndex);
    // Fields never passed in come back empty or zero.
    EXPECT_EQ(L"", link.description);
    EXPECT_EQ(L"", link.workingFolder);
    EXPECT_EQ(0, link.hotKey);
}

TEST_F(ShortcutTest, ALinkWithoutIconOrArgumentsSetsNeither) {
    std::wstring target = folder_.path() + L"gm_plugins.txt";
    // Null arguments and icon file must leave both unset; the non-ASCII name checks that wide file
    // names pass through.
    ASSERT_TRUE(CreateShortcutInFolder(folder_.path().c_str(), L"Verf\u00fcgbare PlugIns.lnk",
                                       target.c_str(), nullptr, nullptr, 0));
    LinkFields link = ReadLinkFields((folder_.path() + L"Verf\u00fcgbare PlugIns.lnk").c_str());
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(target, link.target);
    EXPECT_EQ(L"", link.arguments);
    EXPECT_EQ(L"", link.iconFile);
}

TEST_F(ShortcutTest, LinksThatCannotBeSavedOrDoNotFitAreRefused) {
    std::wstring missing = folder_.path() + L"no such folder\\";
    // A folder that does not exist makes the save fail, and no file may appear there.
    EXPECT_FALSE(CreateShortcutInFolder(missing.c_str(), L"Glimmora.lnk", L"C:\\x.exe", nullptr, nullptr, 0));
    EXPECT_FALSE(FileExists(missing + L"Glimmora.lnk"));
    // 259 characters in all would still fit; 260 would not and must not be cut
    // back to another name.
    std::wstring name = std::wstring(259 - folder_.path().size() - 4, L'n') + L".lnk";
    // The name is sized so that folder plus name is exactly 259 characters: with a 40-character
    // folder it is 215 letters plus ".lnk".
    EXPECT_TRUE(CreateShortcutInFolder(folder_.path().c_str(), name.c_str(), L"C:\\x.exe", nullptr, nullptr, 0));
    std::wstring longer = L"n" + name;
    EXPECT_FALSE(CreateShortcutInFolder(folder_.path().c_str(), longer.c_str(), L"C:\\x.exe", nullptr, nullptr, 0));
    // The 260-character path cut to 259 would end in ".ln"; no such file may have been written
    // instead.
    EXPECT_FALSE(FileExists((folder_.path() + longer).substr(0, 259)));
}

TEST_F(ShortcutTest, DesktopLinksCarryTheirDescription) {
    wchar_t desktop[MAX_PATH] = {};
    // The link goes to the real desktop folder, so the test deletes it again.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE));
    const wchar_t* name = L"Glimmora unit test.lnk";
    std::wstring path = std::wstring(desktop) + L"\\" + name;
    ASSERT_TRUE(CreateDesktopShortcut(L"C:\\Glimmora\\glimmora32.exe", name, nullptr,
                                      L"Glimmora - Bildbetrachter", nullptr, 0, 0));
    LinkFields link = ReadLinkFields(path.c_str());
    // The file is deleted before any assertion, so a failing check still leaves the desktop clean.
    DeleteFileW(path.c_str());
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(L"C:\\Glimmora\\glimmora32.exe", link.target);
    EXPECT_EQ(L"Glimmora - Bildbetrachter", link.description);
    EXPECT_EQ(L"", link.iconFile);
}

TEST(SpecialFolders, PathsEndInABackslashAndStayInTheirBuffer) {
    // Each folder must be found, end in a backslash and be longer than a bare drive root.
    for (int csidl : {CSIDL_DESKTOP, CSIDL_PROGRAMS, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_PROGRAMS,
                      0x7fff /* no such folder: the Windows folder */}) {
        SCOPED_TRACE(csidl);
        // The guards around the 260 characters reveal any write past the buffer.
        GuardedBuffer<260> path;
        EXPECT_EQ(1, GetSpecialFolderPath(path.text, csidl));
        EXPECT_TRUE(path.GuardsIntact());
        size_t length = wcslen(path.text);
        ASSERT_GT(length, 3u);
        EXPECT_EQ(L'\\', path.text[length - 1]);
    }
    GuardedBuffer<260> fallback;
    GetSpecialFolderPath(fallback.text, 0x7fff);
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // An unknown folder id falls back to the Windows directory with a backslash added.
    EXPECT_EQ(std::wstring(windows) + L"\\", fallback.text);
}
}  // namespace
