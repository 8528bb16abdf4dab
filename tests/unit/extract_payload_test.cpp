/*
 * Tests the payload unpacker. It covers ExtractMemoryArchive into a target folder, ExtractPayload
 * reading the archive from a module resource through a temporary copy, the clean-up of what an
 * interrupted run leaves, member-name checks and the naming of temporary copies. Archives are
 * built in memory by BuildZip from ZipEntry lists, some of them damaged on purpose. ExtractTest
 * gives each test a fresh target folder under a TempFolder root, plants old files with a fixed
 * time stamp, and uses Snapshot to compare a folder before and after a run. ExtractPayloadTest
 * adds the archive as a resource to a copy of this program, and TempVariable points TMP at a test
 * folder.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "payload/archive_temp_copy.h"
#include "payload/extract_payload.h"
#include "payload/leftovers.h"
#include "payload/member_files.h"
#include "payload/staging_names.h"
#include "temp_folder.h"
#include "zip_writer.h"

namespace {
// The local time, in LocalText's format, expected on every member built without a DOS time of its
// own.
const char kReleaseTime[] = "2020-10-20 10:59:22";

// Widens each byte to one wide character, so only ASCII names map one to one.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Returned without a trailing backslash, which is why the tests compare it with target_ minus its
// last character.
std::wstring CurrentDirectory() {
    wchar_t dir[1024] = {};
    GetCurrentDirectoryW(1024, dir);
    return dir;
}

// Text that inflates into several copy blocks and compresses well.
std::string LongText(size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line)
        text += "Zeile " + std::to_string(line) + ": Glimmora zeigt Bilder an.\r\n";
    text.resize(bytes);
    return text;
}

// The name must be strictly longer than the suffix, so a file named only by the suffix is not
// counted.
bool EndsWith(const std::wstring& name, const wchar_t* suffix) {
    size_t length = wcslen(suffix);
    return name.size() > length && name.compare(name.size() - length, std::wstring::npos, suffix) == 0;
}

// Every file below folder whose name ends in the staged or set-aside suffix.
int CountStagedFiles(const std::wstring& folder) {
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += CountStagedFiles(folder + name + L"\\");
        else if (EndsWith(name, kStagedSuffix) || EndsWith(name, kSetAsideSuffix))
            ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// The members' names as the install's list holds them.
std::vector<std::wstring> MemberNames(const std::vector<ZipEntry>& entries) {
    std::vector<std::wstring> names;
    for (const ZipEntry& entry : entries) names.push_back(Wide(entry.name));
    return names;
}

// Every file and folder below folder: content and last-write time of files.
std::map<std::wstring, std::string> Snapshot(const std::wstring& folder, const std::wstring& prefix = L"") {
    std::map<std::wstring, std::string> state;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return state;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring relative = prefix + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            state[relative + L"\\"] = "folder";
            auto below = Snapshot(folder, relative + L"\\");
            state.insert(below.begin(), below.end());
        } else {
            state[relative] = ReadBytes(folder + relative) + "@" +
                              std::to_string(Ticks(found.ftLastWriteTime)) +
                              ((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? " read-only" : "");
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return state;
}

// A folder that cannot be listed, such as a missing one, counts as empty.
bool IsEmptyFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") empty = false;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return empty;
}

// Both the creation time and the last-write time must equal expected. A failed ASSERT returns only
// from this helper, so the calling test goes on.
void ExpectMemberTimes(const std::wstring& path, const std::string& expected) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    FileTimes times;
    ASSERT_TRUE(GetTimes(path, &times));
    EXPECT_EQ(expected, LocalText(times.created));
    EXPECT_EQ(expected, LocalText(times.written));
}

class ExtractTest : public testing::Test {
public:  // the cases' tables prepare the folder through these
    // target_ keeps its trailing backslash so that In() can append member names to it directly.
    void SetUp() override {
        target_ = root_.path() + L"target\\";
        CreateDirectoryW(target_.c_str(), nullptr);
    }

    // The archive read from memory, as the setup reads its resource.
    int ExtractArchive(const ZipArchive& archive, int keepIconsPlugin = 0) {
        // The size is narrowed to DWORD, the type the unpacker takes; keepIconsPlugin is passed on
        // unchanged.
        return ExtractMemoryArchive(archive.bytes.data(), static_cast<DWORD>(archive.bytes.size()), target_.c_str(),
                                    keepIconsPlugin);
    }
    int Extract(const std::vector<ZipEntry>& entries, int keepIconsPlugin = 0) {
        return ExtractArchive(BuildZip(entries), keepIconsPlugin);
    }
    // Forward slashes are left in place; Windows file functions accept both separators.
    std::wstring In(const std::string& relative) const { return target_ + Wide(relative); }

    // An existing file with old content and an old time.
    void PutOld(const std::string& relative, const std::string& content) {
        // The folder of the file must exist already. All three times are set to one fixed
        // FILETIME, so ExpectOld can tell whether the unpacker rewrote or retimed the file.
        ASSERT_TRUE(WriteBytes(In(relative), content));
        HANDLE file = CreateFileW(In(relative).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        FILETIME old = {0x12345678, 0x01D00000};
        SetFileTime(file, &old, &old, &old);
        CloseHandle(file);
    }
    // Checks that the bytes are unchanged and that the last-write time is still PutOld's stamp,
    // whose high and low words make 0x01D0000012345678.
    void ExpectOld(const std::string& relative, const std::string& content) {
        SCOPED_TRACE(relative);
        EXPECT_EQ(content, ReadBytes(In(relative)));
        FileTimes times;
        ASSERT_TRUE(GetTimes(In(relative), &times));
        EXPECT_EQ(0x01D0000012345678ULL, Ticks(times.written));
    }

    TempFolder root_;
    std::wstring target_;
};

// The entries mix folder members that come before and after their files, files with no folder
// member at all, a stored (uncompressed) binary member with its own time, an empty file and a
// backslash separator. Success must leave no staged file and make the target the current folder.
TEST_F(ExtractTest, UnpacksEveryMemberWithItsBytesFoldersAndTimes) {
    std::vector<ZipEntry> entries = {
        {"docs/", ""},
        {"docs/long.txt", LongText(100000)},  // several 32768-byte blocks
        {"stored.bin", std::string("\x00\x01\xff binary", 10), DosDateTime(2021, 2, 3, 4, 5, 6), false},
        {"empty.txt", "", DosDateTime(2019, 12, 31, 23, 59, 58)},
        {"later/x.txt", "folder member comes after me"},
        {"later/", ""},
        {"deep/er/f.txt", "no folder members at all"},
        {"back\\slash.txt", "backslash separator"},
    };
    ASSERT_EQ(0, Extract(entries));

    EXPECT_TRUE(IsDirectory(In("docs")));
    for (const ZipEntry& entry : entries) {
        // Folder members end in '/' and have no bytes to compare.
        if (entry.name.back() == '/') continue;
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.data, ReadBytes(In(entry.name)));
    }
    EXPECT_TRUE(IsDirectory(In("back")));
    ExpectMemberTimes(In("docs/long.txt"), kReleaseTime);
    ExpectMemberTimes(In("stored.bin"), "2021-02-03 04:05:06");
    ExpectMemberTimes(In("empty.txt"), "2019-12-31 23:59:58");
    ExpectMemberTimes(In("deep/er/f.txt"), kReleaseTime);
    EXPECT_EQ(0, CountStagedFiles(target_));
    EXPECT_EQ(target_.substr(0, target_.size() - 1), CurrentDirectory());
}

TEST_F(ExtractTest, ExistingFilesAreReplacedWithoutAsking) {
    // The old content is longer than the new, so the file must be truncated as well as rewritten.
    PutOld("a.txt", "old content that is longer than the new one");
    ASSERT_EQ(0, Extract({{"a.txt", "new"}}));
    EXPECT_EQ("new", ReadBytes(In("a.txt")));
    ExpectMemberTimes(In("a.txt"), kReleaseTime);
}

// One target folder serves the passes for 1, 0, 2 and -1. With 1, all three plug-in names, which
// differ in case, prefix and suffix, keep their installed content and time. Any other value writes
// the payload over them, and Other.dll is written in every pass.
TEST_F(ExtractTest, IconsPluginIsHeldBackOnlyWhenTheFlagIsExactlyOne) {
    const std::vector<std::string> iconsNames = {"Plugins/Icons.dll", "Plugins/OldICONS.DLL",
                                                 "Plugins/icons.dll.bak"};
    for (int keep : {1, 0, 2, -1}) {
        SCOPED_TRACE("keepIconsPlugin " + std::to_string(keep));
        CreateDirectoryW(In("Plugins").c_str(), nullptr);
        // PutOld resets content and time on each pass, so a payload written by an earlier pass
        // does not carry over.
        for (const auto& name : iconsNames) PutOld(name, "installed " + name);
        std::vector<ZipEntry> entries = {{"Plugins/", ""}, {"Plugins/Other.dll", "other"}};
        for (const auto& name : iconsNames) entries.push_back({name, "payload " + name});
        ASSERT_EQ(0, Extract(entries, keep));
        for (const auto& name : iconsNames) {
            if (keep == 1)
                ExpectOld(name, "installed " + name);
            else
                EXPECT_EQ("payload " + name, ReadBytes(In(name)));
        }
        EXPECT_EQ("other", ReadBytes(In("Plugins/Other.dll")));
    }
}

// A member that cannot be put in place fails the whole walk, wherever it
// stands in the archive: every file and folder is as it was before.
TEST_F(ExtractTest, AMemberThatCannotBePutInPlaceLeavesTheFolderAsItWas) {
    struct Obstacle {
        const char* what;
        const char* member;  // the member that meets it
        void (*make)(ExtractTest* test);
        // Opened with share mode 0, so while the walk runs the unpacker can neither read, write
        // nor delete the file.
        bool held;           // the member's file is held open while the walk runs
    };
    const Obstacle obstacles[] = {
        {"read-only file", "sub/blocked.txt",
         [](ExtractTest* t) {
             t->PutOld("sub/blocked.txt", "old blocked");
             SetFileAttributesW(t->In("sub/blocked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
         },
         false},
        {"file held open", "sub/blocked.txt", [](ExtractTest* t) { t->PutOld("sub/blocked.txt", "old blocked"); },
         true},
        {"folder of the file's name", "sub/blocked.txt",
         [](ExtractTest* t) { CreateDirectoryW(t->In("sub/blocked.txt").c_str(), nullptr); }, false},
        {"file where a folder belongs", "new/deep/x.txt",
         [](ExtractTest* t) { t->PutOld("new", "a file named like the folder"); }, false},
    };
    for (const Obstacle& obstacle : obstacles) {
        // The blocked member goes in first or last, so failure is tested both before anything else
        // is staged and after everything else is staged; both times the walk must undo all of it.
        for (bool last : {false, true}) {
            SCOPED_TRACE(std::string(obstacle.what) + (last ? ", last member" : ", first member"));
            CreateDirectoryW(In("sub").c_str(), nullptr);
            PutOld("one.txt", "old one");
            PutOld("sub/two.txt", "old two");
            obstacle.make(this);
            // Taken before the lock is opened; holding the handle changes nothing that Snapshot
            // records.
            auto before = Snapshot(target_);
            HANDLE lock = INVALID_HANDLE_VALUE;
            if (obstacle.held)
                lock = CreateFileW(In("sub/blocked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);

            std::vector<ZipEntry> entries = {{"one.txt", LongText(5000)},
                                             {"fresh/", ""},
                                             {"fresh/made.txt", "made"},
                                             {"sub/two.txt", LongText(40000)},
                                             {"sub/fresh.txt", "new"}};
            ZipEntry blocked = {obstacle.member, "payload"};
            entries.insert(last ? entries.end() : entries.begin(), blocked);
            int result = Extract(entries);
            if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);

            EXPECT_EQ(kExtractStopped, result);
            EXPECT_EQ(before, Snapshot(target_));
            EXPECT_EQ(0, CountStagedFiles(target_));
            // A failed walk does not leave the target as the current folder.
            EXPECT_NE(target_.substr(0, target_.size() - 1), CurrentDirectory());

            // Covers every obstacle kind in turn, and calls for the kinds not present fail
            // harmlessly. The read-only flag is cleared first because DeleteFileW refuses
            // read-only files.
            SetFileAttributesW(In("sub/blocked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(In("sub/blocked.txt").c_str());
            RemoveDirectoryW(In("sub/blocked.txt").c_str());
            DeleteFileW(In("new").c_str());
        }
    }
}

// What a killed run left beside the members: a former file set aside whose
// member is missing goes back; the rest is removed, before a run begins.
// The walk that follows over a damaged archive changes none of that.
TEST_F(ExtractTest, LeftoversOfAnInterruptedRunArePutBackOrRemoved) {
    CreateDirectoryW(In("sub").c_str(), nullptr);
    // Planted: set-aside files with and without their final file, a staged part beside a member, a
    // staged part matching no member, and a set-aside plug-in of the kind that can be held back.
    PutOld("kept.txt.gm_old", "old kept, set aside");                // final name missing
    PutOld("replaced.txt", "already the new one");
    PutOld("replaced.txt.gm_old", "old replaced, set aside");       // final name present
    PutOld("sub/half.txt.gm_part", "half of a staged file");
    PutOld("sub/stray.txt.gm_part", "staged file of a member that is not in the archive");
    PutOld("Icons.dll.gm_old", "installed plug-in, set aside");     // a held-back member

    std::vector<ZipEntry> entries = {{"sub/", ""}, {"sub/half.txt", "new half"}, {"kept.txt", "new kept"},
                                     {"replaced.txt", "new replaced"}, {"Icons.dll", "payload plug-in"}};
    std::vector<std::wstring> names = MemberNames(entries);
    std::vector<const wchar_t*> members;
    for (const std::wstring& name : names) members.push_back(name.c_str());
    // Uses only the member names. A set-aside file whose final file is missing is renamed back
    // with its old time; one whose final file exists is deleted. A staged part beside a member is
    // removed, and a staged part matching no member is left alone.
    ResolveMemberLeftovers(target_.c_str(), members.data(), static_cast<int>(members.size()));

    // A damaged archive: nothing new goes in.
    entries.back().crcXor = 1;
    // The damaged last member stops the walk, and nothing that was restored is touched.
    EXPECT_EQ(kExtractStopped, Extract(entries, 0));
    ExpectOld("kept.txt", "old kept, set aside");
    ExpectOld("Icons.dll", "installed plug-in, set aside");
    ExpectOld("replaced.txt", "already the new one");
    EXPECT_FALSE(Exists(In("replaced.txt.gm_old")));
    EXPECT_FALSE(Exists(In("sub/half.txt.gm_part")));
    EXPECT_TRUE(Exists(In("sub/stray.txt.gm_part")));  // not beside a member: not the setup's
    DeleteFileW(In("sub/stray.txt.gm_part").c_str());
    EXPECT_EQ(0, CountStagedFiles(target_));

    // Without crcXor the archive is valid again. With keepIconsPlugin 1 the restored top-level
    // Icons.dll is held back while kept.txt takes the new content.
    entries.back().crcXor = 0;
    ASSERT_EQ(0, Extract(entries, 1));
    EXPECT_EQ("new kept", ReadBytes(In("kept.txt")));
    ExpectOld("Icons.dll", "installed plug-in, set aside");
    EXPECT_EQ(0, CountStagedFiles(target_));
}

// The folder check that spares members the two queries for leftovers
// answers "none" only where there are none.
TEST_F(ExtractTest, AFolderIsPassedOverOnlyWhenItHoldsNoLeftover) {
    // The target is made current so that relative member names resolve in it. The cases cover a
    // member with no folder, a folder with no leftovers even beside a user's .bak file, a missing
    // folder, folders holding a part or an old file, and both separators. The object reused
    // through the loop must answer repeated folders from memory exactly as a fresh object answers
    // from disk.
    SetCurrentDirectoryW(target_.c_str());
    CreateDirectoryW(In("clean").c_str(), nullptr);
    PutOld("clean/a.dll", "an installed file");
    PutOld("clean/a.dll.bak", "a file of the user's");
    CreateDirectoryW(In("part").c_str(), nullptr);
    PutOld("part/b.dll.gm_part", "half of a staged file");
    CreateDirectoryW(In("old").c_str(), nullptr);
    PutOld("old/c.dll.gm_old", "set aside");
    const struct {
        const wchar_t* member;
        bool mayHold;
    } cases[] = {
        {L"top.txt", false},         {L"clean/a.dll", false}, {L"clean\\b.dll", false},
        {L"missing/a.dll", false},   {L"part/b.dll", true},   {L"part/other.dll", true},
        {L"old/c.dll", true},        {L"clean/a.dll", false}, {L"part\\b.dll", true},
    };
    LeftoverFolders folders;  // one object: folders asked again come from memory
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.member, c.member + wcslen(c.member)));
        EXPECT_EQ(c.mayHold, folders.MayHold(c.member));
        EXPECT_EQ(c.mayHold, LeftoverFolders().MayHold(c.member));
    }
    PutOld("top.txt.gm_old", "set aside");
    // A fresh object sees a leftover planted after the loop, and an absolute member path gets the
    // same answer as the relative one.
    EXPECT_TRUE(LeftoverFolders().MayHold(L"top.txt"));
    EXPECT_TRUE(LeftoverFolders().MayHold((target_ + L"top.txt").c_str()));
}

// An installation that a damaged archive meets stays exactly as it was:
// no member is put in place before the whole archive has been verified.
TEST_F(ExtractTest, DamagedArchiveReplacesNothing) {
    // Member 2 is two.txt, the longest, so its data has a middle to damage. The first member,
    // fresh.txt, is valid yet must not appear: nothing is placed until the whole archive has been
    // checked. Any nonzero result counts as failure here.
    struct Damage {
        const char* what;
        ZipArchive (*build)(std::vector<ZipEntry>*);
    };
    const Damage damages[] = {
        {"flipped data byte",
         [](std::vector<ZipEntry>* entries) {
             ZipArchive archive = BuildZip(*entries);
             // dataOffsets and dataSizes locate member 2's stored bytes; XOR with 0x55 flips bits
             // in the middle of them.
             archive.bytes[archive.dataOffsets[2] + archive.dataSizes[2] / 2] ^= 0x55;
             return archive;
         }},
        {"CRC-32 mismatch",
         [](std::vector<ZipEntry>* entries) {
             (*entries)[2].crcXor = 0x00010000;
             return BuildZip(*entries);
         }},
        {"stored length longer than the data",
         [](std::vector<ZipEntry>* entries) {
             (*entries)[2].declaredExtra = 7;
             return BuildZip(*entries);
         }},
        {"last member damaged",
         [](std::vector<ZipEntry>* entries) {
             entries->back().crcXor = 1;
             return BuildZip(*entries);
         }},
        {"truncated archive",
         [](std::vector<ZipEntry>* entries) {
             ZipArchive archive = BuildZip(*entries);
             // Halving the bytes cuts off the end of the archive along with the last members'
             // data.
             archive.bytes.resize(archive.bytes.size() / 2);
             return archive;
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        PutOld("one.txt", "old one");
        PutOld("two.txt", "old two");
        PutOld("three.txt", "old three");
        std::vector<ZipEntry> entries = {{"fresh.txt", "new file"},
                                         {"one.txt", LongText(5000)},
                                         {"two.txt", LongText(40000)},
                                         {"three.txt", LongText(3000)}};
        ZipArchive archive = damage.build(&entries);
        EXPECT_NE(0, ExtractArchive(archive));
        ExpectOld("one.txt", "old one");
        ExpectOld("two.txt", "old two");
        ExpectOld("three.txt", "old three");
        EXPECT_FALSE(Exists(In("fresh.txt")));
        EXPECT_EQ(0, CountStagedFiles(target_));
    }
}

// Both separators, a trailing folder slash and dots mixed with other characters ("x..y", "..name",
// "name..") are safe. A path part made only of dots and blanks (".", "..", "...", ".. ", " ..") is
// refused wherever it stands, including at the end. So are empty names, rooted, UNC and drive
// paths, and any colon, including an alternate stream.
TEST(MemberNames, OnlyNamesThatStayInsideTheFolderAreSafe) {
    const struct {
        const wchar_t* name;
        int safe;
    } cases[] = {
        {L"glimmora32.exe", 1}, {L"Plugins/Icons.dll", 1}, {L"Plugins\\Icons.dll", 1},
        {L"Languages/", 1},     {L"x..y/a..b", 1},         {L"..name", 1},
        {L"name..", 1},         {L"#readme_zip_users.txt", 1},
        {L"", 0},               {L"..", 0},                {L"../x", 0},
        {L"..\\x", 0},          {L"a/../../x", 0},         {L"a/..", 0},
        {L"./x", 0},            {L"a/.. /x", 0},           {L"a/ ../x", 0},
        {L".../x", 0},          {L"/x", 0},                {L"\\x", 0},
        {L"\\\\server\\share\\x", 0}, {L"C:x", 0},         {L"C:\\x", 0},
        {L"x:stream", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(c.safe, IsSafeMemberName(c.name));
    }
}

// The bad name comes third, after a folder member and a valid file, yet the target stays empty, so
// every name is checked before anything is written. The 12-byte name holds a NUL inside it.
TEST_F(ExtractTest, UnsafeOrOverlongNamesRefuseTheArchiveBeforeAnythingIsWritten) {
    const std::string names[] = {
        "../evil.txt", "..\\evil.txt", "sub/../../evil.txt", "C:evil.txt", "C:\\evil.txt",
        "/evil.txt", "\\evil.txt", "sub/.. /evil.txt", "ok.txt:stream",
        std::string(600, 'n'),        // longer than the 520-byte name buffer
        std::string(400, 'w'),        // fits 520 bytes, not 323 wide characters
        std::string("nul\0byte.txt", 12),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size() > 40 ? std::to_string(name.size()) + " characters" : name);
        std::vector<ZipEntry> entries = {{"good/", ""}, {"good/first.txt", "first"}, {name, "evil"}};
        // The same kExtractRefused as for a missing target or an unreadable archive; damaged data
        // and blocked members give kExtractStopped instead.
        EXPECT_EQ(kExtractRefused, Extract(entries));
        EXPECT_TRUE(IsEmptyFolder(target_));
        EXPECT_FALSE(Exists(root_.path() + L"evil.txt"));
        EXPECT_FALSE(Exists(L"C:\\evil.txt"));
    }
}

TEST_F(ExtractTest, MissingTargetOrUnreadableArchiveUnpacksNothing) {
    std::wstring before = CurrentDirectory();
    const std::string archive = BuildZip({{"a.txt", "a"}}).bytes;
    const DWORD size = static_cast<DWORD>(archive.size());
    // A missing target is neither created nor made current, and a null target is refused the same
    // way.
    EXPECT_EQ(kExtractRefused, ExtractMemoryArchive(archive.data(), size, (root_.path() + L"missing\\").c_str(), 0));
    EXPECT_EQ(before, CurrentDirectory());
    EXPECT_FALSE(Exists(root_.path() + L"missing"));
    EXPECT_EQ(kExtractRefused, ExtractMemoryArchive(archive.data(), size, nullptr, 0));

    const std::string notAnArchive = "this is not a zip archive";
    // Null data, a zero size, half of a valid archive and bytes that are no zip at all are refused
    // alike.
    EXPECT_EQ(kExtractRefused, ExtractMemoryArchive(nullptr, size, target_.c_str(), 0));
    EXPECT_EQ(kExtractRefused, ExtractMemoryArchive(archive.data(), 0, target_.c_str(), 0));
    EXPECT_EQ(kExtractRefused, ExtractMemoryArchive(archive.data(), size / 2, target_.c_str(), 0));
    EXPECT_EQ(kExtractRefused, ExtractMemoryArchive(notAnArchive.data(), static_cast<DWORD>(notAnArchive.size()),
                                                    target_.c_str(), 0));
    EXPECT_TRUE(IsEmptyFolder(target_));
    EXPECT_EQ(before, CurrentDirectory());
}

// Paths resolve against the current folder and may mix separators and end in one. Levels that
// exist already are skipped. A file in the way stays a file, and empty and null paths must return
// without effect.
TEST_F(ExtractTest, MakeDirectoryPathCreatesEveryLevel) {
    SetCurrentDirectoryW(target_.c_str());
    MakeDirectoryPath(L"m/n\\o/");
    EXPECT_TRUE(IsDirectory(In("m\\n\\o")));
    MakeDirectoryPath(L"m/n/p");  // the first levels exist already
    EXPECT_TRUE(IsDirectory(In("m\\n\\p")));
    ASSERT_TRUE(WriteBytes(In("file"), "x"));
    MakeDirectoryPath(L"file/below");  // a file in the way: nothing to create
    EXPECT_FALSE(IsDirectory(In("file")));
    MakeDirectoryPath(L"");
    MakeDirectoryPath(nullptr);
}

TEST_F(ExtractTest, FileTimesComeFromTheDosTimeAsLocalTimeAndKeepTheAccessTime) {
    std::wstring path = In("timed.txt");
    ASSERT_TRUE(WriteBytes(path, "x"));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // An access time distinct from PutOld's stamp, so that it can be checked afterwards.
    FILETIME access = {0x11111110, 0x01D00000};
    SetFileTime(file, nullptr, &access, nullptr);
    CloseHandle(file);

    // DOS times count in 2-second steps: 23 seconds are stored as 11 steps and read back as 22,
    // which matches kReleaseTime. The time is taken as local time, and the access time must stay
    // as set above.
    SetFileTimesFromDos(path.c_str(), DosDateTime(2020, 10, 20, 10, 59, 23));  // 2-second steps
    ExpectMemberTimes(path, kReleaseTime);
    FileTimes times;
    ASSERT_TRUE(GetTimes(path, &times));
    EXPECT_EQ(Ticks(access), Ticks(times.accessed));
    // A missing file is not created by setting its times.
    SetFileTimesFromDos(In("missing.txt").c_str(), DosDateTime(2020, 1, 1, 0, 0, 0));
    EXPECT_FALSE(Exists(In("missing.txt")));
}

// The variable TMP set for the scope of a test, then put back.
class TempVariable {
public:
    explicit TempVariable(const std::wstring& value) {
        // Keeps the old value, up to 1024 characters. When TMP is unset or empty, m_had stays
        // false and the destructor removes the variable by passing nullptr.
        m_had = GetEnvironmentVariableW(L"TMP", m_old, ARRAYSIZE(m_old)) > 0;
        SetEnvironmentVariableW(L"TMP", value.c_str());
    }
    ~TempVariable() { SetEnvironmentVariableW(L"TMP", m_had ? m_old : nullptr); }

private:
    wchar_t m_old[1024] = {};
    bool m_had = false;
};

TEST_F(ExtractTest, TempFilePathIsRefusedWhenItDoesNotFit) {
    // The temporary folder comes from TMP: the first result equals root_ plus the name.
    wchar_t path[kTempPathChars];
    {
        TempVariable tmp(root_.path());
        EXPECT_EQ(1, BuildTempFilePath(L"glimmorag_x32.zip", path));
        EXPECT_EQ(root_.path() + L"glimmorag_x32.zip", path);
        // root_ plus this name is exactly kTempPathChars long, leaving no room for the terminator,
        // so the path is refused and the buffer emptied.
        std::wstring longName(kTempPathChars - root_.path().size(), L'n');
        EXPECT_EQ(0, BuildTempFilePath(longName.c_str(), path));
        EXPECT_STREQ(L"", path);
    }
    {
        // A TMP longer than the whole buffer is refused the same way.
        TempVariable tmp(L"C:\\" + std::wstring(kTempPathChars, L't'));
        EXPECT_EQ(0, BuildTempFilePath(L"glimmorag_x32.zip", path));
        EXPECT_STREQ(L"", path);
    }
}

// ExtractPayload reads the archive from the resources of the module it is
// given: here a copy of this test program with the archive added as
// resource "ZIP" 1974, loaded as data.
class ExtractPayloadTest : public ExtractTest {
protected:
    void SetUp() override {
        ExtractTest::SetUp();
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        modulePath_ = root_.path() + L"resources.exe";
        ASSERT_TRUE(CopyFileW(self, modulePath_.c_str(), FALSE));
        archive_ = BuildZip({{"sub/", ""}, {"sub/payload.txt", LongText(70000)}, {"top.txt", "top"}});
        // FALSE keeps the copy's own resources; the archive is added with a neutral language, and
        // EndUpdateResourceW with FALSE writes it into the file.
        HANDLE update = BeginUpdateResourceW(modulePath_.c_str(), FALSE);
        ASSERT_NE(nullptr, update);
        ASSERT_TRUE(UpdateResourceW(update, L"ZIP", MAKEINTRESOURCEW(1974), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                    &archive_.bytes[0], static_cast<DWORD>(archive_.bytes.size())));
        ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
        // Loading as a data file maps the copy without running any of its code.
        module_ = LoadLibraryExW(modulePath_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, module_);
        tempFolder_ = root_.path() + L"temp\\";
        CreateDirectoryW(tempFolder_.c_str(), nullptr);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the mapped copy is released before the root
        // folder goes.
        if (module_) FreeLibrary(module_);
    }

    std::wstring modulePath_;
    std::wstring tempFolder_;
    ZipArchive archive_;
    HMODULE module_ = nullptr;
};

TEST_F(ExtractPayloadTest, UnpacksTheResourceAndRemovesTheTemporaryFile) {
    TempVariable tmp(tempFolder_);
    ASSERT_EQ(0, ExtractPayload(module_, 1974, L"ZIP", L"glimmorag_x32.zip", target_.c_str(), 0));
    EXPECT_EQ(LongText(70000), ReadBytes(In("sub/payload.txt")));
    EXPECT_EQ("top", ReadBytes(In("top.txt")));
    // The temporary copy is gone once the payload is unpacked.
    EXPECT_TRUE(IsEmptyFolder(tempFolder_));
}

TEST_F(ExtractPayloadTest, EveryFailureLeavesNoTemporaryFile) {
    TempVariable tmp(tempFolder_);
    // A missing target, a wrong resource id (1975) and a wrong type ("TXT") are all refused, and
    // neither folder gains anything.
    EXPECT_EQ(kExtractRefused, ExtractPayload(module_, 1974, L"ZIP", L"glimmorag_x32.zip",
                                              (root_.path() + L"missing\\").c_str(), 0));
    EXPECT_EQ(kExtractRefused, ExtractPayload(module_, 1975, L"ZIP", L"glimmorag_x32.zip", target_.c_str(), 0));
    EXPECT_EQ(kExtractRefused, ExtractPayload(module_, 1974, L"TXT", L"glimmorag_x32.zip", target_.c_str(), 0));
    EXPECT_TRUE(IsEmptyFolder(tempFolder_));
    EXPECT_TRUE(IsEmptyFolder(target_));
}

// The archive's copy goes to a unique name beside its own when that cannot
// be created; copies that a killed run left are removed when a run begins
// (RemoveTempCopies), and none of the setup's stays behind.
TEST_F(ExtractPayloadTest, ATemporaryNameInTheWayGivesAUniqueOne) {
    TempVariable tmp(tempFolder_);
    const std::wstring fixed = tempFolder_ + L"glimmorag_x32.zip";
    const std::wstring foreign = tempFolder_ + L"glimmorag_x32-old.zip";
    ASSERT_TRUE(WriteBytes(foreign, "not the setup's"));
    // Records the content and time of the foreign file, so the later comparison shows it
    // untouched.
    const std::string foreignState = Snapshot(tempFolder_)[L"glimmorag_x32-old.zip"];

    ASSERT_TRUE(CreateDirectoryW(fixed.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(tempFolder_ + L"glimmorag_x32-1.zip", "left by a killed run"));
    // Removes the copy planted as a killed run's leftover, but not the "-old" file, whose name has
    // another form.
    RemoveTempCopies(L"glimmorag_x32.zip");
    ASSERT_EQ(0, ExtractPayload(module_, 1974, L"ZIP", L"glimmorag_x32.zip", target_.c_str(), 0));
    EXPECT_EQ("top", ReadBytes(In("top.txt")));
    EXPECT_EQ((std::map<std::wstring, std::string>{{L"glimmorag_x32.zip\\", "folder"},
                                                   {L"glimmorag_x32-old.zip", foreignState}}),
              Snapshot(tempFolder_));
    ASSERT_TRUE(RemoveDirectoryW(fixed.c_str()));

    // Now the fixed name is a file held open with share mode 0; the run must still succeed without
    // changing it.
    ASSERT_TRUE(WriteBytes(fixed, "held by another program"));
    HANDLE held = CreateFileW(fixed.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    DeleteFileW(In("top.txt").c_str());
    int result = ExtractPayload(module_, 1974, L"ZIP", L"glimmorag_x32.zip", target_.c_str(), 0);
    CloseHandle(held);
    ASSERT_EQ(0, result);
    EXPECT_EQ("top", ReadBytes(In("top.txt")));
    EXPECT_EQ("held by another program", ReadBytes(fixed));
    // Only the held file and the foreign file remain.
    EXPECT_EQ(2u, Snapshot(tempFolder_).size());
}

// Every name that setups before took in the temporary folder, and that
// anyone could take before them, taken by folders: the run still installs.
TEST_F(ExtractPayloadTest, TemporaryNamesTakenBeforehandNeverFailTheRun) {
    TempVariable tmp(tempFolder_);
    std::map<std::wstring, std::string> taken;
    // Takes the fixed name and every name from -1 to -100, 101 folders in all; afterwards the
    // listing must be exactly these empty folders.
    for (int n = 0; n <= 100; ++n) {
        std::wstring name = n == 0 ? L"glimmorag_x32.zip" : L"glimmorag_x32-" + std::to_wstring(n) + L".zip";
        ASSERT_TRUE(CreateDirectoryW((tempFolder_ + name).c_str(), nullptr));
        taken[name + L"\\"] = "folder";
    }
    ASSERT_EQ(0, ExtractPayload(module_, 1974, L"ZIP", L"glimmorag_x32.zip", target_.c_str(), 0));
    EXPECT_EQ("top", ReadBytes(In("top.txt")));
    EXPECT_EQ(taken, Snapshot(tempFolder_));
}

// Accepts the stem plus exactly 32 hex digits of either case, 14 + 32 = 46 characters; anything
// longer, shorter or with another stem fails.
bool IsRunFolderName(const std::wstring& name) {
    const std::wstring stem = L"glimmorag_x32.";
    if (name.size() != stem.size() + 32 || name.compare(0, stem.size(), stem) != 0) return false;
    for (size_t i = stem.size(); i < name.size(); ++i)
        if (!iswxdigit(name[i])) return false;
    return true;
}

// Two copies at once (as two runs would make them) lie in two folders of
// their own, drawn at random, and nothing of either stays.
TEST_F(ExtractPayloadTest, TheCopyLiesInAFolderOfItsOwnUnderARandomName) {
    TempVariable tmp(tempFolder_);
    const char bytes[] = "archive bytes";
    std::wstring folders[2];
    {
        // Both copies exist at the same time, each in a folder made on creation. path() is the
        // temporary folder, the run folder and the archive name. Leaving the scope removes both
        // files and both folders.
        ArchiveTempCopy first(L"glimmorag_x32.zip", bytes, sizeof(bytes));
        ArchiveTempCopy second(L"glimmorag_x32.zip", bytes, sizeof(bytes));
        ASSERT_TRUE(first.created());
        ASSERT_TRUE(second.created());
        EXPECT_TRUE(first.Finish());
        EXPECT_TRUE(second.Finish());
        const ArchiveTempCopy* copies[] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            std::wstring path = copies[i]->path();
            ASSERT_EQ(0u, path.find(tempFolder_));
            std::wstring relative = path.substr(tempFolder_.size());
            size_t separator = relative.find(L'\\');
            ASSERT_NE(std::wstring::npos, separator);
            folders[i] = relative.substr(0, separator);
            EXPECT_TRUE(IsRunFolderName(folders[i])) << folders[i];
            EXPECT_EQ(L"glimmorag_x32.zip", relative.substr(separator + 1));
            // CreateDirectoryW fails because the folder already exists, which shows that the copy
            // made it.
            EXPECT_FALSE(CreateDirectoryW((tempFolder_ + folders[i]).c_str(), nullptr));  // made, not found
        }
        EXPECT_NE(folders[0], folders[1]);
        EXPECT_EQ(4u, Snapshot(tempFolder_).size());  // two folders, a file in each
    }
    EXPECT_TRUE(IsEmptyFolder(tempFolder_));
}

// What an ended run leaves is its empty folder (its file goes with the
// process's handle); the next run removes that, and nothing of anyone
// else's: not a folder of that kind of name with something in it, not a
// name of another form, not a file of the old copies' form with another
// extension.
TEST_F(ExtractPayloadTest, RemovingLeftoversTakesOnlyEmptyRunFolders) {
    TempVariable tmp(tempFolder_);
    // Only the empty folder of the run form and the -7.zip copy may go. The run-form folder
    // holding a file, the folders with 4 and 33 hex digits and the -7.txt file must all stay as
    // they were.
    const std::wstring hex = L"0123456789abcdef0123456789ABCDEF";
    ASSERT_TRUE(CreateDirectoryW((tempFolder_ + L"glimmorag_x32." + hex).c_str(), nullptr));
    const std::wstring full = tempFolder_ + L"glimmorag_x32.fedcba9876543210fedcba9876543210";
    ASSERT_TRUE(CreateDirectoryW(full.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(full + L"\\eigenes.txt", "someone's"));
    ASSERT_TRUE(CreateDirectoryW((tempFolder_ + L"glimmorag_x32.0123").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((tempFolder_ + L"glimmorag_x32." + hex + L"0").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(tempFolder_ + L"glimmorag_x32-7.txt", "not a copy"));
    ASSERT_TRUE(WriteBytes(tempFolder_ + L"glimmorag_x32-7.zip", "copy of an older setup"));
    auto before = Snapshot(tempFolder_);
    RemoveTempCopies(L"glimmorag_x32.zip");
    before.erase(L"glimmorag_x32." + hex + L"\\");
    before.erase(L"glimmorag_x32-7.zip");
    EXPECT_EQ(before, Snapshot(tempFolder_));
}

// Two draws into ample buffers must differ. A buffer of 46 holds the 46-character name but not its
// terminator, so the call must fail.
TEST(RandomTempFolderName, DrawsThirtyTwoHexDigitsAfterTheStem) {
    wchar_t first[64] = {}, second[64] = {};
    ASSERT_TRUE(RandomTempFolderName(L"glimmorag_x32.zip", first, ARRAYSIZE(first)));
    ASSERT_TRUE(RandomTempFolderName(L"glimmorag_x32.zip", second, ARRAYSIZE(second)));
    EXPECT_TRUE(IsRunFolderName(first)) << first;
    EXPECT_TRUE(IsRunFolderName(second)) << second;
    EXPECT_STRNE(first, second);
    wchar_t tooSmall[46] = {};  // one short of the name and its terminator
    EXPECT_FALSE(RandomTempFolderName(L"glimmorag_x32.zip", tooSmall, ARRAYSIZE(tooSmall)));
}

TEST_F(ExtractPayloadTest, TemporaryFolderTooLongFailsWithoutWritingAnything) {
    // With a TMP path longer than kTempPathChars the run is refused before anything is written, in
    // the temporary folder or in the target.
    TempVariable tmp(tempFolder_ + std::wstring(kTempPathChars, L't'));
    EXPECT_EQ(kExtractRefused, ExtractPayload(module_, 1974, L"ZIP", L"glimmorag_x32.zip", target_.c_str(), 0));
    EXPECT_TRUE(IsEmptyFolder(tempFolder_));
    EXPECT_TRUE(IsEmptyFolder(target_));
}
}  // namespace
