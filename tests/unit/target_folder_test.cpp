/*
 * Tests target folder handling. ResolveTargetFolder turns typed text into one absolute folder with
 * a closing backslash and enforces kMaxTargetFolderChars on the result. EnsureFolder trims,
 * rebuilds and creates each level and restores the current directory. ExistingFolderPrefix, taken
 * before creation, tells RemoveCreatedLevels where to stop undoing a failed run.
 * FindEarlierInstallation and GetDefaultTargetFolder are checked against a registry sandbox and
 * the real ProgramFilesDir value.
 */
#include <gtest/gtest.h>

#include <direct.h>
#include <windows.h>

#include <string>
#include <strsafe.h>

#include "common/folder_creation.h"
#include "guarded_buffer.h"
#include "install/target_folder.h"
#include "product/path_limits.h"
#include "product/registry_names.h"
#include "registry_sandbox.h"
#include "temp_folder.h"

namespace {
// The directory comes back without a closing backslash, which is how the restore checks compare
// it.
std::wstring CurrentDirectory() {
    wchar_t dir[1024] = {};
    GetCurrentDirectoryW(1024, dir);
    return dir;
}

bool IsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class EnsureFolderTest : public testing::Test {
protected:
    TempFolder root_;
};

TEST_F(EnsureFolderTest, CreatesEveryLevelTrimsAndRestoresTheCurrentDirectory) {
    std::wstring before = CurrentDirectory();
    // Blanks at both ends are trimmed, both missing levels A and B are made, and a backslash is
    // appended.
    std::wstring input = L" " + root_.path() + L"A\\B ";
    GuardedBuffer<260> path(input.c_str());
    EXPECT_EQ(1, EnsureFolder(path.text, 260));
    EXPECT_EQ(root_.path() + L"A\\B\\", path.text);
    EXPECT_TRUE(IsFolder(root_.path() + L"A\\B"));
    EXPECT_EQ(before, CurrentDirectory());
    EXPECT_TRUE(path.GuardsIntact());
}

TEST_F(EnsureFolderTest, RebuildCollapsesDoubledSeparatorsAndTrimsEachLevel) {
    // The blank before a separator is trimmed and the doubled backslash collapses, giving
    // "one\two\three\".
    std::wstring input = root_.path() + L"one \\\\two\\three";
    GuardedBuffer<260> path(input.c_str());
    EXPECT_EQ(1, EnsureFolder(path.text, 260));
    EXPECT_EQ(root_.path() + L"one\\two\\three\\", path.text);
    EXPECT_TRUE(IsFolder(root_.path() + L"one\\two\\three"));
}

TEST_F(EnsureFolderTest, ExistingFolderOnlyGetsItsBackslash) {
    std::wstring input = root_.path() + L"x";
    _wmkdir(input.c_str());
    GuardedBuffer<260> path(input.c_str());
    EXPECT_EQ(1, EnsureFolder(path.text, 260));
    EXPECT_EQ(input + L"\\", path.text);
}

// What a failed run made goes again; a level that was there before stays,
// even when it is empty, and so does one that the run filled.
TEST_F(EnsureFolderTest, CreatedLevelsAreRemovedAndEarlierOnesStay) {
    _wmkdir((root_.path() + L"old").c_str());
    std::wstring folder = root_.path() + L"old\\new\\newer\\";
    // The existing prefix ends after "old\", that is root length + 3 + 1 = + 4; it must be taken
    // before creation.
    size_t existing = ExistingFolderPrefix(folder.c_str());
    EXPECT_EQ(root_.path().size() + 4, existing);
    GuardedBuffer<260> path(folder.c_str());
    ASSERT_EQ(1, EnsureFolder(path.text, 260));
    // After creation the whole folder counts as existing.
    EXPECT_EQ(folder.size(), ExistingFolderPrefix(folder.c_str()));

    // Only levels beyond the recorded prefix are removed, so "old" stays even though it is empty.
    RemoveCreatedLevels(folder.c_str(), existing);
    EXPECT_FALSE(IsFolder(root_.path() + L"old\\new"));
    EXPECT_TRUE(IsFolder(root_.path() + L"old"));

    ASSERT_EQ(1, EnsureFolder(path.text, 260));
    // A file placed in "new" keeps that level; only the empty "newer" goes on the second removal.
    HANDLE file = CreateFileW((root_.path() + L"old\\new\\kept.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    RemoveCreatedLevels(folder.c_str(), existing);
    EXPECT_FALSE(IsFolder(root_.path() + L"old\\new\\newer"));
    EXPECT_TRUE(IsFolder(root_.path() + L"old\\new"));
}

TEST(EnsureFolder, RefusesEmptyBlankAndUncreatableFolders) {
    std::wstring before = CurrentDirectory();
    GuardedBuffer<260> empty(L"");
    // An empty folder and one of only blanks are refused, and the blanks are trimmed away.
    EXPECT_EQ(0, EnsureFolder(empty.text, 260));
    GuardedBuffer<260> blanks(L"    ");
    EXPECT_EQ(0, EnsureFolder(blanks.text, 260));
    EXPECT_STREQ(L"", blanks.text);
    GuardedBuffer<260> missingDrive(L"Q:\\no\\such ");
    // A folder on a missing drive fails, though its text is still trimmed and given its backslash.
    EXPECT_EQ(0, EnsureFolder(missingDrive.text, 260));
    EXPECT_STREQ(L"Q:\\no\\such\\", missingDrive.text);
    // The current directory is restored even after a failure.
    EXPECT_EQ(before, CurrentDirectory());
}

TEST(EnsureFolder, NeverOverrunsWithOverlongInput) {
    std::wstring input = L"C:\\" + std::wstring(300, L'n');
    // 303 characters in a 520 buffer: whatever the result, it must stay inside it.
    GuardedBuffer<520> path(input.c_str());
    EnsureFolder(path.text, 520);
    EXPECT_TRUE(path.GuardsIntact());
    EXPECT_LT(wcslen(path.text), 520u);
}

// Each wide character is converted on its own, which is enough for the ASCII trace text.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Resolution from a chosen start directory on drive C:, put back afterwards.
class ResolveTargetFolderTest : public testing::Test {
protected:
    // The typed cases resolve against this directory, and "\Glimmora" and "C:Glimmora" depend on
    // it being on drive C.
    void SetUp() override {
        before_ = CurrentDirectory();
        start_ = root_.path() + L"Start\\Here\\";
        CreateDirectoryW((root_.path() + L"Start").c_str(), nullptr);
        CreateDirectoryW(start_.c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryW(start_.c_str()));
        ASSERT_EQ(L'C', towupper(start_[0]));
    }
    // Puts back the directory saved in SetUp, so later tests see the one they started with.
    void TearDown() override { SetCurrentDirectoryW(before_.c_str()); }

    // A folder of exactly length characters, final backslash included, below base.
    static std::wstring FolderOfLength(const std::wstring& base, size_t length) {
        // Levels of at most 99 letters plus a backslash are added until the length is reached.
        // From "C:\" to 250: 103, 203, then 46 letters + 1 = 250.
        std::wstring folder = base;
        while (folder.size() + 1 < length) {
            size_t level = length - folder.size() - 1 < 100 ? length - folder.size() - 1 : 99;
            folder += std::wstring(level, L'n') + L"\\";
        }
        return folder;
    }

    TempFolder root_;
    std::wstring before_;
    std::wstring start_;
};

TEST_F(ResolveTargetFolderTest, EveryFormOfFolderBecomesOneAbsoluteFolder) {
    const struct {
        std::wstring typed;
        std::wstring resolved;
    } cases[] = {
        {L"Glimmora", start_ + L"Glimmora\\"},
        {L".", start_},
        {L"..\\Up", root_.path() + L"Start\\Up\\"},
        {L"C:Glimmora", start_ + L"Glimmora\\"},
        {L"\\Glimmora", L"C:\\Glimmora\\"},
        {L"C:\\A \\B", L"C:\\A\\B\\"},
        {L"  C:\\A\\\\B \\\\  ", L"C:\\A\\B\\"},
        {L"C:\\A\\..\\B\\.\\C", L"C:\\B\\C\\"},
        {L"C:/A/B", L"C:\\A\\B\\"},
        {L"D:\\Tools\\Glimmora\\", L"D:\\Tools\\Glimmora\\"},
        {L"\\\\server\\share\\Glimmora", L"\\\\server\\share\\Glimmora\\"},
        {L"   ", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("typed " + Narrow(c.typed));
        GuardedBuffer<260> out(L"stale");
        EXPECT_EQ(1, ResolveTargetFolder(c.typed.c_str(), out.text, 260));
        EXPECT_EQ(c.resolved, out.text);
        EXPECT_TRUE(out.GuardsIntact());
        // EnsureFolder keeps the resolved text as it is (creating nothing
        // for the cases that would leave the test's folders).
        if (c.resolved.rfind(root_.path(), 0) == 0) {
            GuardedBuffer<520> made(out.text);
            EXPECT_EQ(1, EnsureFolder(made.text, 520));
            EXPECT_EQ(c.resolved, made.text);
        }
    }
    // Neither resolving nor creating may leave the current directory changed.
    EXPECT_EQ(start_.substr(0, start_.size() - 1), CurrentDirectory());
}

TEST_F(ResolveTargetFolderTest, TheLimitCountsTheResolvedFolder) {
    // The start directory must leave room for the relative cases.
    ASSERT_LT(start_.size() + 20, kMaxTargetFolderChars);
    const struct {
        std::wstring typed;
        int usable;
    } cases[] = {
        {FolderOfLength(L"C:\\", kMaxTargetFolderChars), 1},
        {FolderOfLength(L"C:\\", kMaxTargetFolderChars + 1), 0},
        // Without its final backslash the text is one shorter; it still counts.
        {FolderOfLength(L"C:\\", kMaxTargetFolderChars + 1).substr(0, kMaxTargetFolderChars), 0},
        // Blanks and doubled separators that resolution removes do not count.
        {L"  " + FolderOfLength(L"C:\\", kMaxTargetFolderChars) + L"\\  ", 1},
        // A relative folder counts with the start directory in front of it.
        {FolderOfLength(start_, kMaxTargetFolderChars).substr(start_.size()), 1},
        {FolderOfLength(start_, kMaxTargetFolderChars + 1).substr(start_.size()), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("typed " + std::to_string(c.typed.size()) + " characters: " + Narrow(c.typed));
        GuardedBuffer<520> out;
        EXPECT_EQ(c.usable, ResolveTargetFolder(c.typed.c_str(), out.text, 520));
        size_t length = wcslen(out.text);
        // A refused folder is still written out, one character over the limit, always with its
        // closing backslash.
        EXPECT_EQ(c.usable ? kMaxTargetFolderChars : kMaxTargetFolderChars + 1, length);
        EXPECT_EQ(L'\\', out.text[length - 1]);
        EXPECT_TRUE(out.GuardsIntact());
    }
    // What resolution gives but the buffer cannot hold is not handed out cut.
    std::wstring tooLong = FolderOfLength(L"C:\\", 300);
    GuardedBuffer<260> small(L"stale");
    // 300 characters cannot fit in 260, so the result is 0 and the buffer is emptied rather than
    // cut.
    EXPECT_EQ(0, ResolveTargetFolder(tooLong.c_str(), small.text, 260));
    EXPECT_STREQ(L"", small.text);
    EXPECT_TRUE(small.GuardsIntact());
}

// The registry look-ups, against keys that the fixture writes in a sandbox
// of its own: the tests run in parallel processes on one prefix.
class RegistryLookupTest : public testing::Test {
protected:
    static constexpr const wchar_t* kKey = L"SOFTWARE\\Classes\\Glimmora\\shell\\open\\command";
    void SetUp() override { ASSERT_TRUE(sandbox_.active()); }
    void SetCommand(const wchar_t* command) {
        // RegSetValueW sets the key's unnamed value and computes a REG_SZ size itself, so 0 is
        // passed.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueW(HKEY_LOCAL_MACHINE, kKey, REG_SZ, command, 0));
    }
    RegistrySandbox sandbox_;
};

TEST_F(RegistryLookupTest, FindsTheFolderOfARegisteredViewer) {
    // The folder is the quoted viewer path without its file name, closing backslash kept.
    SetCommand(L"\"D:\\Tools\\Glimmora\\glimmora32.exe\" \"%1\"");
    GuardedBuffer<260> out(L"junk");
    EXPECT_EQ(1, FindEarlierInstallation(out.text));
    EXPECT_STREQ(L"D:\\Tools\\Glimmora\\", out.text);
}

TEST_F(RegistryLookupTest, UnquotedCommandLosesItsFirstCharacter) {
    SetCommand(L"D:\\Tools\\glimmora32.exe %1");
    GuardedBuffer<260> out;
    EXPECT_EQ(1, FindEarlierInstallation(out.text));
    EXPECT_STREQ(L":\\Tools\\", out.text);
}

TEST_F(RegistryLookupTest, IgnoresCommandsOfOtherProgramsAndMissingKeys) {
    GuardedBuffer<260> out(L"junk");
    // With no key there is no earlier installation, and the buffer is emptied.
    EXPECT_EQ(0, FindEarlierInstallation(out.text));
    EXPECT_STREQ(L"", out.text);
    SetCommand(L"\"D:\\Tools\\GLIMMORA32.EXE\" \"%1\"");  // the test is case-sensitive
    EXPECT_EQ(0, FindEarlierInstallation(out.text));
    EXPECT_STREQ(L"", out.text);
}

TEST_F(RegistryLookupTest, OverlongCommandIsNoEarlierInstallation) {
    // Over 400 characters cannot fit in 260, so nothing is reported and the guards must hold.
    std::wstring command = L"\"C:\\" + std::wstring(400, L'x') + L"\\glimmora32.exe\" \"%1\"";
    SetCommand(command.c_str());
    GuardedBuffer<260> out;
    EXPECT_EQ(0, FindEarlierInstallation(out.text));
    EXPECT_TRUE(out.GuardsIntact());
}

TEST_F(RegistryLookupTest, TheOpenCommandOfAFolderAtTheLimitIsFoundAgain) {
    // As the shell registration writes it, for a folder at this setup's limit
    // and for one at the longer limit of earlier setups.
    for (size_t length : {kMaxTargetFolderChars, kEarlierMaxTargetFolderChars}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        // "C:\" + length - 4 letters + a backslash is exactly length characters.
        std::wstring folder = L"C:\\" + std::wstring(length - 4, L'f') + L"\\";
        std::wstring viewer = folder + L"glimmora32.exe";
        wchar_t command[520] = {};
        // The command is built from kOpenCommandPattern so it has the same form the registration
        // writes.
        ASSERT_TRUE(SUCCEEDED(StringCchPrintfW(command, 520, kOpenCommandPattern, viewer.c_str())));
        SetCommand(command);
        GuardedBuffer<260> out;
        EXPECT_EQ(1, FindEarlierInstallation(out.text));
        EXPECT_EQ(folder, out.text);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(GetDefaultTargetFolder, IsTheProgramFilesFolderAndGlimmora) {
    wchar_t programFiles[260] = {};
    // One character is held back so the value always has room for its terminator.
    DWORD bytes = sizeof(programFiles) - sizeof(wchar_t);
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion",
                                          L"ProgramFilesDir", RRF_RT_REG_SZ, nullptr, programFiles, &bytes));
    GuardedBuffer<260> out;
    EXPECT_EQ(1, GetDefaultTargetFolder(out.text));
    // The default is ProgramFilesDir plus "\Glimmora" with no closing backslash.
    EXPECT_EQ(std::wstring(programFiles) + L"\\Glimmora", out.text);
}
}  // namespace
