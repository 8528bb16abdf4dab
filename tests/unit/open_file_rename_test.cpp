#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file_bytes.h"
#include "common/open_file_rename.h"
#include "payload/staged_members.h"
#include "temp_folder.h"

namespace {
TEST(NativePathOf, GivesTheNativeFormOfDriveAndNetworkPathsOnly) {
    const struct {
        const wchar_t* full;
        const wchar_t* native;  // "" when refused
    } cases[] = {
        {L"C:\\Glimmora\\glimmora32.exe", L"\\??\\C:\\Glimmora\\glimmora32.exe"},
        {L"d:\\x", L"\\??\\d:\\x"},
        {L"\\\\server\\share\\Glimmora\\a.dll", L"\\??\\UNC\\server\\share\\Glimmora\\a.dll"},
        {L"\\\\?\\C:\\Glimmora\\a.dll", L"\\??\\C:\\Glimmora\\a.dll"},
        {L"Glimmora\\a.dll", L""},
        {L"C:Glimmora", L""},
        {L"\\Glimmora", L""},
        {L"\\\\.\\pipe\\x", L""},
        {L"\\\\", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "path " << std::string(c.full, c.full + wcslen(c.full)));
        wchar_t out[64] = L"stale";
        EXPECT_EQ(c.native[0] != L'\0', NativePathOf(c.full, out, 64));
        EXPECT_STREQ(c.native, out);
    }
    // What does not fit is refused, never cut.
    wchar_t small[8] = L"stale";
    EXPECT_FALSE(NativePathOf(L"C:\\Glimmora", small, 8));
    EXPECT_STREQ(L"", small);
}

class OpenFileRenameTest : public testing::Test {
protected:
    // A file written through a handle that may rename it, kept open.
    HANDLE Create(const std::wstring& path, const char* bytes) {
        // DELETE access lets this handle rename the file, and share mode 0 keeps every other open
        // out while the handle is held.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, bytes, static_cast<DWORD>(strlen(bytes)), &written, nullptr));
        return file;
    }
    // This is true for a folder as well as a file, since any attributes count.
    static bool IsFile(const std::wstring& path) {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    TempFolder root_;
};

TEST_F(OpenFileRenameTest, RenamesTheOpenFileAndNeverReplacesAnother) {
    SetCurrentDirectoryW(root_.path().c_str());
    HANDLE file = Create(root_.path() + L"a.dll.gm_part", "new");
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(WriteBytes(root_.path() + L"taken.dll", "other"));

    // A name that is already taken makes the rename fail and leaves both files untouched.
    EXPECT_FALSE(RenameOpenFile(file, L"taken.dll"));
    EXPECT_EQ("other", ReadBytes(root_.path() + L"taken.dll"));
    EXPECT_TRUE(IsFile(root_.path() + L"a.dll.gm_part"));

    // Relative to the current directory, and full.
    EXPECT_TRUE(RenameOpenFile(file, L"a.dll"));
    EXPECT_FALSE(IsFile(root_.path() + L"a.dll.gm_part"));
    EXPECT_TRUE(RenameOpenFile(file, (root_.path() + L"b.dll").c_str()));
    // The handle still writes to the file under its new name.
    DWORD written = 0;
    // The write lands after "new" at the handle's position, so the file reads "newer".
    EXPECT_TRUE(WriteFile(file, "er", 2, &written, nullptr));
    CloseHandle(file);
    EXPECT_EQ("newer", ReadBytes(root_.path() + L"b.dll"));
    EXPECT_FALSE(IsFile(root_.path() + L"a.dll"));
}

TEST_F(OpenFileRenameTest, HeldStagedFilesStayClosedToOthersUntilTheyAreInPlace) {
    SetCurrentDirectoryW(root_.path().c_str());
    ASSERT_TRUE(WriteBytes(root_.path() + L"b.dll", "old"));
    {
        StagedMembers staged(2, 16, 0, 0);
        ASSERT_TRUE(staged.ready());
        for (const wchar_t* name : {L"a.dll", L"b.dll"}) {
            ASSERT_TRUE(staged.AddFile(name, 3));
            staged.HoldOpen(Create(root_.path() + name + L".gm_part", "new"));
        }
        HANDLE other = CreateFileW((root_.path() + L"a.dll.gm_part").c_str(), GENERIC_WRITE, FILE_SHARE_READ |
                                   FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        // Even a request that shares everything fails with a sharing violation, because the held
        // handle allows no sharing.
        EXPECT_EQ(INVALID_HANDLE_VALUE, other);
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
        ASSERT_TRUE(staged.Commit());
    }
    // In place, closed, and nothing else left.
    for (const wchar_t* name : {L"a.dll", L"b.dll"}) {
        EXPECT_EQ("new", ReadBytes(root_.path() + name));
        // Share mode 0 succeeds here only if Commit has closed every held handle.
        HANDLE exclusive = CreateFileW((root_.path() + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, exclusive);
        CloseHandle(exclusive);
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((root_.path() + L"*.gm_*").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

TEST_F(OpenFileRenameTest, AFailedCommitPutsTheFormerFilesBackAndRemovesTheHeldOnes) {
    SetCurrentDirectoryW(root_.path().c_str());
    ASSERT_TRUE(WriteBytes(root_.path() + L"a.dll", "old"));
    // A folder named b.dll blocks that member, so Commit returns false and must undo what it had
    // already done.
    ASSERT_TRUE(CreateDirectoryW((root_.path() + L"b.dll").c_str(), nullptr));  // a folder in the way
    {
        StagedMembers staged(2, 16, 0, 0);
        for (const wchar_t* name : {L"a.dll", L"b.dll"}) {
            ASSERT_TRUE(staged.AddFile(name, 3));
            staged.HoldOpen(Create(root_.path() + name + L".gm_part", "new"));
        }
        EXPECT_FALSE(staged.Commit());
    }
    // The former a.dll is back with its old bytes, the blocking folder is untouched, and the
    // staged and set-aside files are gone.
    EXPECT_EQ("old", ReadBytes(root_.path() + L"a.dll"));
    EXPECT_TRUE(GetFileAttributesW((root_.path() + L"b.dll").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    for (const wchar_t* left : {L"a.dll.gm_part", L"a.dll.gm_old", L"b.dll.gm_part"})
        EXPECT_FALSE(IsFile(root_.path() + left)) << std::string(left, left + wcslen(left));
}
}  // namespace
