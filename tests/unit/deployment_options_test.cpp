// The checks that keep a deployment tool's command line from landing in the
// wrong place, and the log that "/log=" names.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/silent_command_line.h"
#include "install/install_log.h"
#include "install/target_folder.h"
#include "res/resource_ids.h"
#include "temp_folder.h"

namespace {
// Converts each wide character to a char on its own, so only ASCII text comes through unchanged;
// it serves only for trace and failure messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The buffers of the silent request that the command line gives.
struct ParsedLine {
    // Parses the line as soon as the object is built, and BuildSilentRequest fills both members;
    // the tests here read only buffers.
    explicit ParsedLine(const wchar_t* line) { BuildSilentRequest(line, &buffers, &request); }
    SilentRequestBuffers buffers;
    InstallRequest request;
};

// Appends a backslash to the system's Windows folder so that the cases can add folder names to it
// directly.
std::wstring WindowsFolder() {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\";
}

TEST(TargetFolderRefusal, RootsAndTheWindowsFolderTakeNoInstallation) {
    std::wstring windows = WindowsFolder();
    struct Case {
        std::wstring folder;
        // 0 when the folder is accepted, otherwise the IDS_ string id naming the refusal.
        int reason;
    } cases[] = {
        {L"C:\\", IDS_TARGET_DRIVE_ROOT},
        {L"d:\\", IDS_TARGET_DRIVE_ROOT},
        {L"\\\\server\\share\\", IDS_TARGET_DRIVE_ROOT},
        {L"\\\\server\\share\\Glimmora\\", 0},
        {windows, IDS_TARGET_WINDOWS_FOLDER},
        {windows + L"Glimmora\\", IDS_TARGET_WINDOWS_FOLDER},
        {windows + L"System32\\Glimmora\\", IDS_TARGET_WINDOWS_FOLDER},
        {L"C:\\WINDOWS\\Glimmora\\", windows == L"C:\\windows\\" || windows == L"C:\\Windows\\"
                                         ? IDS_TARGET_WINDOWS_FOLDER : 0},
        // A name that only begins like the Windows folder is another folder.
        {windows.substr(0, windows.size() - 1) + L"Apps\\", 0},
        {L"C:\\Glimmora\\", 0},
        {L"C:\\Program Files\\Glimmora\\", 0},
    };
    // Streaming the folder into the expectation names the failing case in its message.
    for (const auto& c : cases) EXPECT_EQ(c.reason, TargetFolderRefusal(c.folder.c_str())) << Narrow(c.folder);
}

// A forward slash anywhere in the value, quoted or not, is refused, and so is a bare drive such as
// "C:". A slash right after a value is taken as the start of the next option only when a known
// option name follows: "C:\Apps/group=1" passes, while "C:/Apps/Glimmora" is refused because
// "/Apps" names no option. An unknown option after a blank, a drive-relative "C:rel", an empty
// value and a line without the option are all accepted.
TEST(FolderOption, PathsWithSlashesAndBareDrivesAreRefusedBeforeResolution) {
    struct Case {
        const wchar_t* line;
        int reason;
        // The value as typed, without its quotes, compared with typedFolder; nullptr skips that
        // check.
        const wchar_t* typed;   // what the log names (checked when refused)
    } cases[] = {
        {L"setup.exe /silent /folder=C:/Apps/Glimmora /group=1", IDS_TARGET_FORWARD_SLASH, L"C:/Apps/Glimmora"},
        {L"setup.exe /silent /folder=\"C:\\Program Files/Glimmora\" /desktop=1", IDS_TARGET_FORWARD_SLASH,
         L"C:\\Program Files/Glimmora"},
        {L"setup.exe /folder=/Apps /silent", IDS_TARGET_FORWARD_SLASH, L"/Apps"},
        {L"setup.exe /silent /folder=C:", IDS_TARGET_BARE_DRIVE, L"C:"},
        {L"setup.exe /silent /folder=\"c:\" /group=1", IDS_TARGET_BARE_DRIVE, L"c:"},
        // Accepted as before: the next option, also without a blank, an
        // unknown one after a blank, a drive-relative folder, an empty value.
        {L"setup.exe /silent /folder=C:\\Apps /group=1", 0, nullptr},
        {L"setup.exe /folder=C:\\Apps/silent", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/log=x.log", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/assocallusers", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/desktop=1", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/thumbs=1", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/group=1", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/allusers=1", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/assoc=2", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/ini=C:\\Settings", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps/folder=D:\\Other", 0, nullptr},
        {L"setup.exe /silent /folder=C:\\Apps /unbekannt", 0, nullptr},
        {L"setup.exe /silent /folder=C:rel", 0, nullptr},
        {L"setup.exe /silent /folder= /group=1", 0, nullptr},
        {L"setup.exe /silent", 0, nullptr},
    };
    for (const auto& c : cases) {
        // Puts the line into every failure reported during this pass of the loop.
        SCOPED_TRACE(Narrow(c.line));
        ParsedLine parsed(c.line);
        EXPECT_EQ(c.reason, parsed.buffers.folderRefusal);
        if (c.typed) {
            EXPECT_STREQ(c.typed, parsed.buffers.typedFolder);
        }
    }
}

// An unquoted value keeps its inner blanks ("C:\Log Ordner\setup.log") and ends before "
// /group=1". A known option right after it without a blank also ends it, as with "a.log/folder=".
// A quoted value ends at its closing quote. An empty value and an absent option both leave logPath
// empty.
TEST(LogOption, TheValueFollowsTheRulesOfTheOtherOptions) {
    struct Case {
        const wchar_t* line;
        const wchar_t* logPath;
    } cases[] = {
        {L"setup.exe /silent /log=\"C:\\Log Ordner\\setup.log\" /folder=C:\\Apps", L"C:\\Log Ordner\\setup.log"},
        {L"setup.exe /silent /log=C:\\Log Ordner\\setup.log /group=1", L"C:\\Log Ordner\\setup.log"},
        {L"setup.exe /silent /log=C:\\logs\\a.log/folder=C:\\Apps", L"C:\\logs\\a.log"},
        {L"setup.exe /silent /log=", L""},
        {L"setup.exe /silent", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.line));
        // The temporary ParsedLine lives until the end of the full expression, so its buffer is
        // still there when the strings are compared.
        EXPECT_STREQ(c.logPath, ParsedLine(c.line).buffers.logPath);
    }
}

// A text value that goes on past what its buffer takes is refused whole,
// never used cut: the first such option is named.
TEST(TextOptionLength, AValueThatDoesNotFitIsRefusedWhole) {
    // "setup.exe /silent " is 18 characters. Folder values of 252 pass and 253 fail, as does "C:\"
    // plus 249 plus "\x", which is 254. Trailing blanks before the next option do not count: 250
    // plus six blanks passes. /ini= and /log= take 255 and refuse 256 and 257. With /log= and
    // /folder= both too long, /folder= is named even though /log= stands first in the line.
    const std::wstring start = L"setup.exe /silent ";
    struct Case {
        std::wstring line;
        const wchar_t* tooLong;
    } cases[] = {
        {start + L"/folder=" + std::wstring(252, L'f'), nullptr},
        {start + L"/folder=" + std::wstring(253, L'f'), L"/folder="},
        {start + L"/folder=" + std::wstring(252, L'f') + L"/group=1", nullptr},
        {start + L"/folder=" + std::wstring(250, L'f') + L"      /group=1", nullptr},
        {start + L"/folder=C:\\" + std::wstring(249, L'f') + L"\\x /group=1", L"/folder="},
        {start + L"/ini=" + std::wstring(255, L'i'), nullptr},
        {start + L"/ini=" + std::wstring(256, L'i') + L" /group=1", L"/ini="},
        {start + L"/log=" + std::wstring(255, L'l'), nullptr},
        {start + L"/log=C:\\" + std::wstring(254, L'l'), L"/log="},
        {start + L"/ini=C:\\x /log=" + std::wstring(300, L'l') + L" /folder=" + std::wstring(300, L'f'),
         L"/folder="},
        // The value reaches the end of the 519 characters read of a longer
        // command line.
        {std::wstring(400, L' ') + start + L"/ini=" + std::wstring(150, L'i'), L"/ini="},
        {std::wstring(300, L' ') + start + L"/ini=" + std::wstring(150, L'i') + L" /group=1", nullptr},
    };
    for (const auto& c : cases) {
        // Only the size and the first 60 characters are traced, since some lines run to several
        // hundred.
        SCOPED_TRACE(std::to_string(c.line.size()) + " characters: " + Narrow(c.line.substr(0, 60)));
        ParsedLine parsed(c.line.c_str());
        if (c.tooLong) {
            // 400 + 18 + 5 = 423 characters come before the /ini= value, so the 519 read keep only
            // 96 of its 150 and the option is refused. With 300 leading blanks the line is 482
            // long, fits whole, and passes.
            EXPECT_STREQ(c.tooLong, parsed.buffers.tooLongOption);
        } else {
            EXPECT_EQ(nullptr, parsed.buffers.tooLongOption);
        }
    }
}

class NamedLogTest : public testing::Test {
protected:
    void TearDown() override {
        SetInstallLogPath(L"");
        SetCurrentDirectoryW(L"C:\\");
    }
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
    static std::string Bytes(const std::wstring& path) {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempFolder start_;
    TempFolder elsewhere_;
};

// The relative name is resolved against the folder current when ApplyLogOption runs, not when
// AppendInstallLog writes. Each entry ends in "\r\n". No copy lands in the folder made current
// later, and no default kInstallLogName log appears in the start folder.
TEST_F(NamedLogTest, ARelativeLogStaysWhereTheRunStarted) {
    SetCurrentDirectoryW(start_.path().c_str());
    ApplyLogOption(L"setup.exe /silent /log=\"named.log\" /folder=C:\\Apps");
    ASSERT_TRUE(HasInstallLogPath());
    // The run makes the target folder current while it unpacks.
    SetCurrentDirectoryW(elsewhere_.path().c_str());
    AppendInstallLog(L"eins");
    EXPECT_NE(std::string::npos, Bytes(start_.path() + L"named.log").find("eins\r\n"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((elsewhere_.path() + L"named.log").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((start_.path() + kInstallLogName).c_str()));
}

// A log path too long to be read whole whose first 255 characters name an
// existing file: that file is not touched, and no other log is written.
TEST_F(NamedLogTest, ALogPathTooLongGoesNowhere) {
    SetCurrentDirectoryW(start_.path().c_str());
    std::wstring value = start_.path();
    // Pads the start folder's path with 'n' to exactly 255 characters, so that a value cut to that
    // length would name the file created next.
    value += std::wstring(255 - value.size(), L'n');
    const std::string before = "die Datei des Benutzers\r\n";
    {
        std::ofstream out(value.c_str(), std::ios::binary);
        out << before;
    }
    ASSERT_EQ(before, Bytes(value));
    // Both tails make the value longer than 255: "x.log" lengthens the final name, while
    // "\sub\folder\x.log" turns the 255 characters into a folder. Either way no log is named, and
    // unlike an empty value no default log is written either.
    for (const wchar_t* rest : {L"x.log", L"\\sub\\folder\\x.log"}) {
        std::wstring line = L"setup.exe /silent /log=" + value + rest + L" /group=1";
        ApplyLogOption(line.c_str());
        EXPECT_FALSE(HasInstallLogPath());
        AppendInstallLog(L"drei");
        EXPECT_EQ(before, Bytes(value));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((start_.path() + kInstallLogName).c_str()));
    }
    // A usable log named later is written again.
    ApplyLogOption(L"setup.exe /silent /log=named.log");
    // A usable /log= on a later call lifts the refusal; the name resolves in start_, which is
    // still current.
    AppendInstallLog(L"vier");
    EXPECT_NE(std::string::npos, Bytes(start_.path() + L"named.log").find("vier\r\n"));
}

// An empty /log= on a later line drops the earlier named path, and appends go to kInstallLogName
// in the current folder again. named.log never appears because nothing was appended while it was
// named.
TEST_F(NamedLogTest, WithoutTheOptionTheLogIsTheCurrentFoldersAgain) {
    SetCurrentDirectoryW(start_.path().c_str());
    ApplyLogOption(L"setup.exe /silent /log=named.log");
    ApplyLogOption(L"setup.exe /silent /log= /group=1");
    EXPECT_FALSE(HasInstallLogPath());
    AppendInstallLog(L"zwei");
    EXPECT_NE(std::string::npos, Bytes(start_.path() + kInstallLogName).find("zwei\r\n"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((start_.path() + L"named.log").c_str()));
}
}  // namespace
