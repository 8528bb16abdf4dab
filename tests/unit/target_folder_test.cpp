#include <gtest/gtest.h>

#include <direct.h>
#include <windows.h>

#include <string>

#include "guarded_buffer.h"
#include "install/target_folder.h"
#include "temp_folder.h"

namespace {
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
    std::wstring input = L" " + root_.path() + L"A\\B ";
    GuardedBuffer<260> path(input.c_str());
    EXPECT_EQ(1, EnsureFolder(path.text, 260));
    EXPECT_EQ(root_.path() + L"A\\B\\", path.text);
    EXPECT_TRUE(IsFolder(root_.path() + L"A\\B"));
    EXPECT_EQ(before, CurrentDirectory());
    EXPECT_TRUE(path.GuardsIntact());
}

TEST_F(EnsureFolderTest, RebuildCollapsesDoubledSeparatorsAndTrimsEachLevel) {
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

TEST(EnsureFolder, RefusesEmptyBlankAndUncreatableFolders) {
    std::wstring before = CurrentDirectory();
    GuardedBuffer<260> empty(L"");
    EXPECT_EQ(0, EnsureFolder(empty.text, 260));
    GuardedBuffer<260> blanks(L"    ");
    EXPECT_EQ(0, EnsureFolder(blanks.text, 260));
    EXPECT_STREQ(L"", blanks.text);
    GuardedBuffer<260> missingDrive(L"Q:\\no\\such ");
    EXPECT_EQ(0, EnsureFolder(missingDrive.text, 260));
    EXPECT_STREQ(L"Q:\\no\\such\\", missingDrive.text);
    EXPECT_EQ(before, CurrentDirectory());
}

TEST(EnsureFolder, NeverOverrunsWithOverlongInput) {
    std::wstring input = L"C:\\" + std::wstring(300, L'n');
    GuardedBuffer<520> path(input.c_str());
    EnsureFolder(path.text, 520);
    EXPECT_TRUE(path.GuardsIntact());
    EXPECT_LT(wcslen(path.text), 520u);
}

// The registry look-ups, against keys that the fixture writes and removes.
class RegistryLookupTest : public testing::Test {
protected:
    static constexpr const wchar_t* kKey = L"SOFTWARE\\Classes\\Glimmora\\shell\\open\\command";
    void SetCommand(const wchar_t* command) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueW(HKEY_LOCAL_MACHINE, kKey, REG_SZ, command, 0));
    }
    void TearDown() override {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\Glimmora\\shell\\open");
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\Glimmora\\shell");
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\Glimmora");
    }
};

TEST_F(RegistryLookupTest, FindsTheFolderOfARegisteredViewer) {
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
    EXPECT_EQ(0, FindEarlierInstallation(out.text));
    EXPECT_STREQ(L"", out.text);
    SetCommand(L"\"D:\\Tools\\GLIMMORA32.EXE\" \"%1\"");  // the test is case-sensitive
    EXPECT_EQ(0, FindEarlierInstallation(out.text));
    EXPECT_STREQ(L"", out.text);
}

TEST_F(RegistryLookupTest, OverlongCommandIsNoEarlierInstallation) {
    std::wstring command = L"\"C:\\" + std::wstring(400, L'x') + L"\\glimmora32.exe\" \"%1\"";
    SetCommand(command.c_str());
    GuardedBuffer<260> out;
    EXPECT_EQ(0, FindEarlierInstallation(out.text));
    EXPECT_TRUE(out.GuardsIntact());
}

TEST(GetDefaultTargetFolder, IsTheProgramFilesFolderAndGlimmora) {
    wchar_t programFiles[260] = {};
    DWORD bytes = sizeof(programFiles) - sizeof(wchar_t);
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion",
                                          L"ProgramFilesDir", RRF_RT_REG_SZ, nullptr, programFiles, &bytes));
    GuardedBuffer<260> out;
    EXPECT_EQ(1, GetDefaultTargetFolder(out.text));
    EXPECT_EQ(std::wstring(programFiles) + L"\\Glimmora", out.text);
}
}  // namespace
