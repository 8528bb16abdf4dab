#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file_bytes.h"
#include "guarded_buffer.h"
#include "scoped_variable.h"
#include "settings/settings_file.h"
#include "settings/toolbar_skin.h"
#include "temp_folder.h"

namespace {
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The trailing backslash lets kSettingsFileName and other names be appended directly.
        target_ = root_.path() + L"Ziel\\";
        CreateDirectoryW(target_.c_str(), nullptr);
        programIni_ = target_ + kSettingsFileName;
    }
    static std::wstring Entry(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
        wchar_t value[260] = {};
        GetPrivateProfileStringW(section, key, L"<none>", value, 260, file.c_str());
        return value;
    }
    std::wstring Write(const std::wstring& targetText, const wchar_t* iniFolder) {
        // Primed with "stale" so that a call that leaves the buffer alone shows up as a wrong path
        // rather than as an empty one.
        GuardedBuffer<260> settingsIni(L"stale");
        WriteSettingsFile(targetText.c_str(), iniFolder, settingsIni.text);
        // GuardsIntact fails if anything was written past the 260 characters.
        EXPECT_TRUE(settingsIni.GuardsIntact());
        return settingsIni.text;
    }

    TempFolder root_;
    std::wstring target_;
    std::wstring programIni_;
};

TEST_F(SettingsFileTest, FirstInstallationWritesLanguageAndSkinIntoTheProgramFolder) {
    // The request's own text: blanks around it, no final backslash.
    std::wstring settingsIni = Write(L"  " + target_.substr(0, target_.size() - 1) + L" ", L"");
    // The returned path equals programIni_, so the target text is trimmed and given its final
    // backslash before the file name is appended. An empty folder text means no redirection.
    EXPECT_EQ(programIni_, settingsIni);
    ToolbarSkin skin = ChooseToolbarSkin();
    // The whole file is compared byte for byte: ANSI with CRLF line ends, the language section
    // before the toolbar section, and whatever ChooseToolbarSkin picks, so any extra entry fails
    // the test.
    std::string expected = std::string("[Language]\r\nDLL=DEUTSCH.DLL\r\nLang=Deutsch\r\n") +
                           "[Toolbar]\r\nSkin=" + std::string(skin.Skin, skin.Skin + wcslen(skin.Skin)) +
                           "\r\nSize=" + std::string(skin.Size, skin.Size + wcslen(skin.Size)) + "\r\n";
    EXPECT_EQ(expected, ReadBytes(programIni_));
}

TEST_F(SettingsFileTest, UpdateKeepsTheSkinRewritesTheLanguageAndDropsTheRedirection) {
    // An existing file with a redirection, a foreign key, another language and its own skin.
    // Writing without a folder text removes the redirection, keeps the foreign key, overwrites the
    // language and leaves skin and size alone.
    ASSERT_TRUE(WriteBytes(programIni_,
                           "[Others]\r\nINI_Folder=D:\\Old\r\nOwn=kept\r\n[Language]\r\nDLL=ENGLISH.DLL\r\n"
                           "Lang=English\r\n[Toolbar]\r\nSkin=Mine.png\r\nSize=99\r\n"));
    EXPECT_EQ(programIni_, Write(target_, nullptr));
    EXPECT_EQ(L"<none>", Entry(programIni_, L"Others", L"INI_Folder"));
    EXPECT_EQ(L"kept", Entry(programIni_, L"Others", L"Own"));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(programIni_, L"Language", L"DLL"));
    EXPECT_EQ(L"Deutsch", Entry(programIni_, L"Language", L"Lang"));
    EXPECT_EQ(L"Mine.png", Entry(programIni_, L"Toolbar", L"Skin"));
    EXPECT_EQ(L"99", Entry(programIni_, L"Toolbar", L"Size"));
}

TEST_F(SettingsFileTest, RedirectedSettingsLiveInTheExpandedFolder) {
    // GM_TEST_DATA points into the temp root, so the expanded folder lands there and is removed
    // with it.
    ScopedVariable data(L"GM_TEST_DATA", root_.path() + L"Daten");
    std::wstring settingsIni = Write(target_, L"%GM_TEST_DATA%\\Glimmora");
    std::wstring folder = root_.path() + L"Daten\\Glimmora\\";
    EXPECT_EQ(folder + kSettingsFileName, settingsIni);
    EXPECT_TRUE(IsDirectory(folder));
    // The program's file keeps the unexpanded text, while the language and toolbar entries go only
    // to the expanded folder.
    EXPECT_EQ(L"%GM_TEST_DATA%\\Glimmora", Entry(programIni_, L"Others", L"INI_Folder"));
    EXPECT_EQ(L"<none>", Entry(programIni_, L"Language", L"DLL"));
    EXPECT_EQ(L"<none>", Entry(programIni_, L"Toolbar", L"Skin"));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(settingsIni, L"Language", L"DLL"));
    EXPECT_EQ(L"Deutsch", Entry(settingsIni, L"Language", L"Lang"));
    EXPECT_EQ(ChooseToolbarSkin().Skin, Entry(settingsIni, L"Toolbar", L"Skin"));
}

TEST_F(SettingsFileTest, AppFolderLayoutAlsoGetsDefaultsInTheProgramFolder) {
    // A folder path with the app-folder mark also makes the program's own file receive
    // DefaultLang, Lang and a fixed skin and size. DLL goes only to the redirected file, as the
    // last check shows.
    std::wstring iniFolder = root_.path() + L"Glimmora32_App\\Data";
    std::wstring settingsIni = Write(target_, iniFolder.c_str());
    EXPECT_EQ(iniFolder + L"\\" + kSettingsFileName, settingsIni);
    EXPECT_EQ(iniFolder, Entry(programIni_, L"Others", L"INI_Folder"));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(programIni_, L"Language", L"DefaultLang"));
    EXPECT_EQ(L"Deutsch", Entry(programIni_, L"Language", L"Lang"));
    EXPECT_EQ(L"Cobalt_24.png", Entry(programIni_, L"Toolbar", L"Skin"));
    EXPECT_EQ(L"24", Entry(programIni_, L"Toolbar", L"Size"));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(settingsIni, L"Language", L"DLL"));
    EXPECT_EQ(L"<none>", Entry(programIni_, L"Language", L"DLL"));

    // The marks are case-sensitive.
    std::wstring otherTarget = root_.path() + L"Ziel2\\";
    CreateDirectoryW(otherTarget.c_str(), nullptr);
    Write(otherTarget, (root_.path() + L"glimmora32_app").c_str());
    // No Size in the second target's file shows that the lower-case mark brought no defaults.
    EXPECT_EQ(L"<none>", Entry(otherTarget + kSettingsFileName, L"Toolbar", L"Size"));
}

TEST_F(SettingsFileTest, RedirectionThatDoesNotFitKeepsTheSettingsBesideTheProgram) {
    // With "\\Glimmora" the expansion is 3 + 240 + 9 = 252 characters, too long for the settings
    // file's path. The redirection is dropped, everything stays in the program's file, and the
    // folder is never created.
    ScopedVariable data(L"GM_TEST_DATA", L"C:\\" + std::wstring(240, L'd'));
    EXPECT_EQ(programIni_, Write(target_, L"%GM_TEST_DATA%\\Glimmora"));
    EXPECT_EQ(L"<none>", Entry(programIni_, L"Others", L"INI_Folder"));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(programIni_, L"Language", L"DLL"));
    EXPECT_FALSE(Exists(L"C:\\" + std::wstring(240, L'd')));
}

TEST_F(SettingsFileTest, RedirectionThatExpandsToNothingCountsAsNone) {
    ScopedVariable empty(L"GM_TEST_EMPTY", L"");
    SetEnvironmentVariableW(L"GM_TEST_UNDEFINED", nullptr);
    wchar_t windows[260] = {};
    GetWindowsDirectoryW(windows, 260);
    // The profile functions resolve a bare file name against the Windows directory, so an empty
    // folder followed by the file name would write there. The test asserts the file is absent
    // first and checks that it stays absent.
    std::wstring bareNameFile = std::wstring(windows) + L"\\" + kSettingsFileName;
    ASSERT_FALSE(Exists(bareNameFile));
    // Undefined, empty, a bare "%%" and empty-plus-blanks each expand to nothing or only blanks.
    for (const wchar_t* iniFolder : {L"%GM_TEST_UNDEFINED%", L"%GM_TEST_EMPTY%", L"%%", L"%GM_TEST_EMPTY%  "}) {
        SCOPED_TRACE(std::string(iniFolder, iniFolder + wcslen(iniFolder)));
        // Rewritten each round so that every case starts with a stale redirection that must be
        // removed.
        ASSERT_TRUE(WriteBytes(programIni_, "[Others]\r\nINI_Folder=D:\\Old\r\n"));
        EXPECT_EQ(programIni_, Write(target_, iniFolder));
        EXPECT_EQ(L"<none>", Entry(programIni_, L"Others", L"INI_Folder"));
        EXPECT_EQ(L"DEUTSCH.DLL", Entry(programIni_, L"Language", L"DLL"));
        EXPECT_EQ(ChooseToolbarSkin().Skin, Entry(programIni_, L"Toolbar", L"Skin"));
        EXPECT_FALSE(Exists(bareNameFile));
    }
}

// A settings folder in any script reads back exactly; the program's file
// turns UTF-16 for it, keeping the entries it held in the ANSI code page.
TEST_F(SettingsFileTest, SettingsFolderInAnyScriptReadsBackExactly) {
    // Only code page 1252 turns the ANSI entry and the Latin-1 folder below into the expected
    // text.
    ASSERT_EQ(1252u, GetACP()) << "the Latin-1 case below fits code page 1252";
    const struct {
        const char* script;
        const wchar_t* folder;
        bool staysAnsi;
    } cases[] = {
        {"Latin-1", L"Gr\u00fc\u00dfe \u20ac", true},
        {"Cyrillic", L"\u041d\u0430\u0441\u0442\u0440\u043e\u0439\u043a\u0438", false},
        {"Greek", L"\u03a1\u03c5\u03b8\u03bc\u03af\u03c3\u03b5\u03b9\u03c2", false},
        {"CJK", L"\u8bbe\u7f6e \u56fe\u7247", false},
        {"outside the BMP", L"Noten \U0001D11E", false},
        {"best fit only", L"\u0100bc", false},  // the code page would write "Abc"
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::wstring target = root_.path() + L"Ziel" + std::to_wstring(++number) + L"\\";
        ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
        std::wstring programIni = target + kSettingsFileName;
        // An ANSI entry written before the conversion. It must read back as the same umlaut text
        // once the file has turned UTF-16, so the conversion decodes it through the ANSI code
        // page.
        ASSERT_TRUE(WriteBytes(programIni, "[Others]\r\nEigene=Gr\xfc\xdf" "e\r\n"));
        std::wstring iniFolder = root_.path() + c.folder + L"\\Glimmora";
        std::wstring settingsIni = Write(target, iniFolder.c_str());
        EXPECT_EQ(iniFolder + L"\\" + kSettingsFileName, settingsIni);
        EXPECT_EQ(iniFolder, Entry(programIni, L"Others", L"INI_Folder"));
        EXPECT_EQ(L"Gr\u00fc\u00dfe", Entry(programIni, L"Others", L"Eigene"));
        EXPECT_EQ(L"Deutsch", Entry(settingsIni, L"Language", L"Lang"));
        // A file that turned UTF-16 starts with the bytes FF FE. Only the Latin-1 folder, which
        // code page 1252 holds exactly, leaves the file in ANSI.
        EXPECT_EQ(c.staysAnsi, ReadBytes(programIni).compare(0, 2, "\xff\xfe") != 0);
        GuardedBuffer<260> folder(L"stale");
        EXPECT_TRUE(ReadSettingsRedirection(programIni.c_str(), folder.text));
        // Read back, the recorded folder gets a final backslash appended.
        EXPECT_EQ(iniFolder + L"\\", folder.text);
        // The temporary copy is gone from both the program folder and the redirected folder.
        EXPECT_FALSE(Exists(target + kSettingsTempFileName));
        EXPECT_FALSE(Exists(iniFolder + L"\\" + kSettingsTempFileName));
    }
}

TEST_F(SettingsFileTest, SettingsFolderThatIsTheTargetFolderGetsEveryEntryOnce) {
    // The target folder in upper case. On the case-insensitive file system, upper plus the file
    // name is the same file as programIni_.
    std::wstring upper = target_;
    for (wchar_t& c : upper) c = towupper(c);
    std::wstring settingsIni = Write(target_, upper.c_str());
    EXPECT_EQ(upper + kSettingsFileName, settingsIni);
    // The redirection and the settings end up in the one file, and the check that follows shows no
    // copy left behind.
    EXPECT_EQ(upper, Entry(programIni_, L"Others", L"INI_Folder"));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(programIni_, L"Language", L"DLL"));
    EXPECT_EQ(ChooseToolbarSkin().Skin, Entry(programIni_, L"Toolbar", L"Skin"));
    EXPECT_FALSE(Exists(target_ + kSettingsTempFileName));
}

// A file that cannot be replaced, or no room for the copy: the user's file
// stays byte for byte, and no copy is left.
TEST_F(SettingsFileTest, SettingsThatCannotBeChangedStayAsTheyWere) {
    // Includes a foreign section with ANSI bytes, so a file that was rewritten or converted would
    // fail the byte-for-byte comparison.
    const std::string before = "[Language]\r\nDLL=ENGLISH.DLL\r\n[Eigenes]\r\nA=Gr\xfc\xdf" "e\r\n";
    const std::wstring copy = target_ + kSettingsTempFileName;
    // Each fault has a make step and an undo step. Undo runs before the checks so the file can be
    // read and the temp folder cleaned up.
    const struct {
        const char* fault;
        void (*make)(const std::wstring& file, const std::wstring& copy);
        void (*undo)(const std::wstring& file, const std::wstring& copy);
    } cases[] = {
        {"read-only file", [](const std::wstring& file, const std::wstring&) {
             SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
         }, [](const std::wstring& file, const std::wstring&) {
             SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
         }},
        {"a folder where the copy goes", [](const std::wstring&, const std::wstring& copy) {
             CreateDirectoryW(copy.c_str(), nullptr);
         }, [](const std::wstring&, const std::wstring& copy) {
             RemoveDirectoryW(copy.c_str());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(WriteBytes(programIni_, before));
        c.make(programIni_, copy);
        Write(target_, nullptr);
        // Taken before undo: in the folder case the planted directory is the copy path, and only a
        // file there would mean Write left a copy.
        bool copyIsFile = Exists(copy) && !IsDirectory(copy);
        c.undo(programIni_, copy);
        EXPECT_EQ(before, ReadBytes(programIni_));
        EXPECT_FALSE(copyIsFile);
        EXPECT_FALSE(Exists(copy));
    }

    // Held open without sharing, as the viewer's editor might.
    ASSERT_TRUE(WriteBytes(programIni_, before));
    // Share mode 0, so every other open of the file fails while the handle is held.
    HANDLE held = CreateFileW(programIni_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Write(target_, nullptr);
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(programIni_));
    EXPECT_FALSE(Exists(copy));
}

// A settings file larger than a first read of its section list and of its
// sections: every line of it is compared whole before the file is replaced.
TEST_F(SettingsFileTest, LongSectionsAndManySectionsAreKeptWhole) {
    std::string recent = "[Recent]\r\n";
    // Each line is about 40 bytes, so 3000 of them pass 64 KiB; 800 small sections pass 8 KiB. The
    // assertions below keep both sizes above those bounds.
    for (int i = 0; i < 3000; ++i)
        recent += "File" + std::to_string(i) + "=C:\\Bilder\\Urlaub\\Bild " + std::to_string(i) + ".jpg\r\n";
    std::string folders;
    for (int i = 0; i < 800; ++i) folders += "[Folder" + std::to_string(i) + "]\r\nView=" + std::to_string(i % 3) + "\r\n";
    ASSERT_GT(recent.size(), 65536u);
    ASSERT_GT(folders.size(), 8192u);
    ASSERT_TRUE(WriteBytes(programIni_, recent + folders));

    EXPECT_EQ(programIni_, Write(target_, nullptr));
    std::string after = ReadBytes(programIni_);
    // Each block is found whole in the rewritten file, so no line was lost, changed or reordered.
    EXPECT_NE(std::string::npos, after.find(recent));
    EXPECT_NE(std::string::npos, after.find(folders));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(programIni_, L"Language", L"DLL"));
    EXPECT_EQ(ChooseToolbarSkin().Skin, Entry(programIni_, L"Toolbar", L"Skin"));
    EXPECT_FALSE(Exists(target_ + kSettingsTempFileName));
}

// The run puts on record the folder that the settings went to, as it names
// it before they are written: both come from the same text.
TEST_F(SettingsFileTest, TheRedirectedFolderIsTheOneTheSettingsGoTo) {
    ScopedVariable data(L"GM_TEST_DATA", root_.path() + L"Daten");
    ScopedVariable empty(L"GM_TEST_EMPTY", L"");
    ScopedVariable longer(L"GM_TEST_LONG", L"C:\\" + std::wstring(240, L'd'));
    const std::wstring plain = root_.path() + L"Einfach";
    const struct {
        std::wstring iniFolder;
        std::wstring folder;  // "" for none: the settings stay beside the program
    } cases[] = {
        {L"%GM_TEST_DATA%\\Glimmora", root_.path() + L"Daten\\Glimmora\\"},
        {L"  " + plain + L"  ", plain + L"\\"},
        {plain + L"\\Mit Schluss\\", plain + L"\\Mit Schluss\\"},
        {L"", L""},
        {L"%GM_TEST_EMPTY%  ", L""},
        {L"%GM_TEST_LONG%\\Glimmora", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.iniFolder.begin(), c.iniFolder.end()));
        GuardedBuffer<260> folder(L"stale");
        // Returns true exactly when a folder is expected, and writes it with its final backslash.
        EXPECT_EQ(!c.folder.empty(), RedirectedSettingsFolder(c.iniFolder.c_str(), folder.text));
        EXPECT_EQ(c.folder, folder.text);
        EXPECT_TRUE(folder.GuardsIntact());
        EXPECT_FALSE(!c.folder.empty() && IsDirectory(c.folder)) << "nothing is created";

        std::wstring settingsIni = Write(target_, c.iniFolder.c_str());
        EXPECT_EQ(c.folder.empty() ? programIni_ : c.folder + kSettingsFileName, settingsIni);
        // IsDirectory("") is false, so the cases with no folder expect false.
        EXPECT_EQ(!c.folder.empty(), IsDirectory(c.folder));
    }
    GuardedBuffer<260> none(L"stale");
    // Null text returns false and clears the buffer that held "stale".
    EXPECT_FALSE(RedirectedSettingsFolder(nullptr, none.text));
    EXPECT_STREQ(L"", none.text);
}

// The redirection as the uninstaller and the leftovers cleanup read it back.
TEST_F(SettingsFileTest, TheRedirectionIsReadBackExpandedOrNotAtAll) {
    ScopedVariable data(L"GM_TEST_DATA", L"D:\\Daten");
    ScopedVariable empty(L"GM_TEST_EMPTY", L"");
    ScopedVariable longer(L"GM_TEST_LONG", L"D:\\" + std::wstring(300, L'l'));
    // 258 characters; with the final backslash that is 259, which still leaves room for the
    // terminator in 260.
    const std::wstring longest = L"D:\\" + std::wstring(255, L'f');  // 258 characters
    const struct {
        std::string file;  // "" for no settings file at all
        std::wstring folder;  // "" for none
    } cases[] = {
        {"", L""},
        {"[Language]\r\nDLL=DEUTSCH.DLL\r\n", L""},
        {"[Others]\r\nINI_Folder=\r\n", L""},
        {"[Others]\r\nINI_Folder=E:\\Glimmora\r\n", L"E:\\Glimmora\\"},
        {"[Others]\r\nINI_Folder=  %GM_TEST_DATA%\\Glimmora\\  \r\n", L"D:\\Daten\\Glimmora\\"},
        {"[Others]\r\nINI_Folder=%GM_TEST_EMPTY%\r\n", L""},
        {"[Others]\r\nINI_Folder=%GM_TEST_LONG%\r\n", L""},
        {"[Others]\r\nINI_Folder=" + std::string(longest.begin(), longest.end()) + "\r\n", longest + L"\\"},
        // Too long for a final backslash, or for the value buffer: never cut.
        {"[Others]\r\nINI_Folder=" + std::string(longest.begin(), longest.end()) + "f\r\n", L""},
        {"[Others]\r\nINI_Folder=D:\\" + std::string(700, 'v') + "\r\n", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 60));
        // Deleted first so that the first case runs with no settings file at all.
        DeleteFileW(programIni_.c_str());
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteBytes(programIni_, c.file));
        }
        GuardedBuffer<260> folder(L"stale");
        EXPECT_EQ(!c.folder.empty(), ReadSettingsRedirection(programIni_.c_str(), folder.text));
        EXPECT_EQ(c.folder, folder.text);
        EXPECT_TRUE(folder.GuardsIntact());
    }
}
}  // namespace
