// The welcome page's folder rules and the finish page's viewer path.
#include <gtest/gtest.h>

#include <string>

#include "guarded_buffer.h"
#include "product/path_limits.h"
#include "product/viewer_path.h"
#include "wizard/welcome_page.h"

namespace {
// The folder name "Glimmora\" is appended unless the last level already has that name in any case;
// "Glimmora2" and "Glimmora Old" only start with it, so they get it appended. Every result ends in
// exactly one backslash.
TEST(ProductFolderName, ChosenFoldersBecomeTargetFolders) {
    struct Case {
        const wchar_t* chosen;
        const wchar_t* field;
    } cases[] = {
        {L"D:\\", L"D:\\Glimmora\\"},
        {L"D:\\Tools", L"D:\\Tools\\Glimmora\\"},
        {L"D:\\Tools\\", L"D:\\Tools\\Glimmora\\"},
        {L"D:\\Tools\\GLIMMORA", L"D:\\Tools\\GLIMMORA\\"},
        {L"D:\\Tools\\glimmora\\", L"D:\\Tools\\glimmora\\"},
        {L"D:\\Glimmora", L"D:\\Glimmora\\"},
        {L"D:\\Glimmora2", L"D:\\Glimmora2\\Glimmora\\"},
        {L"C:\\Program Files\\Glimmora Old", L"C:\\Program Files\\Glimmora Old\\Glimmora\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\Glimmora\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chosen " << std::wstring(c.chosen).c_str());
        GuardedBuffer<260> path(c.chosen);
        ApplyProductFolderName(path.text, 260);
        EXPECT_STREQ(c.field, path.text);
        // Each call is checked for writes past the 260 characters it was given.
        EXPECT_TRUE(path.GuardsIntact());
    }
}

// "D:\" (3) plus 247 characters is 250; the backslash makes 251, but "Glimmora\" (9) would need
// 260 characters plus the terminator, one more than the buffer holds.
TEST(ProductFolderName, AFolderTooLongForTheNameKeepsItsOwnName) {
    // 250 characters and a backslash fit; "Glimmora\" does not.
    std::wstring chosen = L"D:\\" + std::wstring(247, L'a');
    GuardedBuffer<260> path(chosen.c_str());
    ApplyProductFolderName(path.text, 260);
    EXPECT_EQ(chosen + L"\\", path.text);
    EXPECT_TRUE(path.GuardsIntact());

    // The longest text the browser returns: no room even for the backslash.
    std::wstring longest = L"D:\\" + std::wstring(256, L'b');
    // 3 + 256 = 259 characters plus the terminator fill all 260, so even the backslash is refused
    // and the text stays as it was.
    GuardedBuffer<260> full(longest.c_str());
    ApplyProductFolderName(full.text, 260);
    EXPECT_EQ(longest, full.text);
    EXPECT_TRUE(full.GuardsIntact());

    // Exactly the room for the name: it is added.
    std::wstring fits = L"D:\\" + std::wstring(246, L'c') + L"\\";
    GuardedBuffer<260> exact(fits.c_str());
    ApplyProductFolderName(exact.text, 260);
    EXPECT_EQ(fits + L"Glimmora\\", exact.text);
    EXPECT_EQ(259u, wcslen(exact.text));
    EXPECT_TRUE(exact.GuardsIntact());
}

// Both strings have kMaxTargetFolderChars characters; only the one that already ends in a
// backslash is accepted, so the limit counts the folder together with its final backslash. The
// result is compared as an int, 0 or 1.
TEST(TargetFolderCheck, OnlyFoldersFromADriveRootThatResolutionTakesAreAccepted) {
    std::wstring atTheLimit = L"D:\\" + std::wstring(kMaxTargetFolderChars - 4, L'l') + L"\\";
    std::wstring oneMore = L"D:\\" + std::wstring(kMaxTargetFolderChars - 3, L'l');
    struct Case {
        std::wstring folder;
        int accepted;
    } cases[] = {
        {L"", 0},
        {L"\\\\server\\share", 0},
        {L" C:\\Glimmora", 0},
        {L"Glimmora", 0},
        {L"\\Glimmora", 0},
        {L"C", 0},
        {L"Q:", 0},          // the current directory of drive Q:
        {L"C:relative", 0},  // below it
        {L"D:\\x", 1},
        {L"D:\\", 1},
        {L"D:\\x\\..\\y", 1},
        {atTheLimit, 1},
        {oneMore, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.accepted, IsAcceptedTargetFolder(c.folder.c_str())) << std::string(c.folder.begin(), c.folder.end());
}

// With or without a trailing backslash on the folder, exactly one separator comes before the file
// name.
TEST(ViewerPath, TheViewerLiesInTheFolderWithOneBackslash) {
    struct Case {
        const wchar_t* folder;
        const wchar_t* path;
    } cases[] = {
        {L"D:\\Programme\\Glimmora", L"D:\\Programme\\Glimmora\\glimmora32.exe"},
        {L"D:\\Programme\\Glimmora\\", L"D:\\Programme\\Glimmora\\glimmora32.exe"},
        {L"D:\\", L"D:\\glimmora32.exe"},
    };
    for (const auto& c : cases) {
        GuardedBuffer<260> path;
        EXPECT_EQ(1, BuildViewerPath(c.folder, path.text, 260));
        EXPECT_STREQ(c.path, path.text);
        EXPECT_TRUE(path.GuardsIntact());
    }
}

// 3 + 241 = 244 characters, plus "\glimmora32.exe" (15), gives 259 characters, and the terminator
// fills the 260th place.
TEST(ViewerPath, AFolderTooLongForThePathGivesNoPath) {
    // 244 + "\glimmora32.exe" (15) = 259 characters: fits exactly.
    std::wstring fits = L"D:\\" + std::wstring(241, L'f');
    GuardedBuffer<260> path;
    EXPECT_EQ(1, BuildViewerPath(fits.c_str(), path.text, 260));
    EXPECT_EQ(259u, wcslen(path.text));

    // One more character needs 261 places, so the call returns 0.
    std::wstring tooLong = fits + L"g";
    // The buffer starts with "stale" text to show that a failed call leaves an empty string, not
    // the old contents.
    GuardedBuffer<260> none(L"stale");
    EXPECT_EQ(0, BuildViewerPath(tooLong.c_str(), none.text, 260));
    EXPECT_STREQ(L"", none.text);
    EXPECT_TRUE(none.GuardsIntact());
}
}  // namespace
