#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file_bytes.h"
#include "guarded_buffer.h"
#include "install/settings_file.h"
#include "temp_folder.h"

namespace {
std::string Utf16(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

const std::string kUnicodeStart =
    std::string("\xff\xfe") + Utf16(L"; UNICODE FILE - edit with care ;-)\r\n\r\n");

// An environment variable set for the scope of a test, then removed.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : m_name(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableW(m_name, nullptr); }

private:
    const wchar_t* m_name;
};

TEST(SkinForScreen, BoundsOfHeightAndDpi) {
    const struct {
        int height, dpi;
        const wchar_t* skin;
        const wchar_t* size;
    } cases[] = {
        {1040, 96, L"Cobalt_24.png", L"24"},
        {768, 96, L"Cobalt_24.png", L"24"},
        {767, 96, L"Basalt_16.png", L"16"},
        {1200, 96, L"Cobalt_24.png", L"24"},
        {1201, 96, L"gnome-colors-wise_32.png", L"32"},
        {1599, 96, L"gnome-colors-wise_32.png", L"32"},
        {1600, 96, L"gnome-colors-human_48.png", L"48"},
        {1040, 120, L"Cobalt_24.png", L"24"},             // 125 %
        {700, 120, L"Basalt_16.png", L"16"},
        {1040, 144, L"gnome-colors-wise_32.png", L"32"},  // 150 %
        {700, 144, L"gnome-colors-wise_32.png", L"32"},
        {1599, 144, L"gnome-colors-wise_32.png", L"32"},
        {1600, 144, L"gnome-colors-human_48.png", L"48"},
        {1040, 163, L"gnome-colors-wise_32.png", L"32"},  // 169 %
        {1040, 164, L"gnome-colors-human_48.png", L"48"}, // 170 %
        {700, 168, L"gnome-colors-human_48.png", L"48"},  // 175 %
        {1040, 143, L"Cobalt_24.png", L"24"},             // 148 %
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " pixels at " + std::to_string(c.dpi) + " DPI");
        ToolbarSkin skin = SkinForScreen(c.height, c.dpi);
        EXPECT_STREQ(c.skin, skin.Skin);
        EXPECT_STREQ(c.size, skin.Size);
    }
}

TEST(ExpandPercentVariables, ReferencesAreReplacedOrDisappear) {
    ScopedVariable alpha(L"GM_TEST_ALPHA", L"C:\\Alpha");
    ScopedVariable empty(L"GM_TEST_EMPTY", L"");
    SetEnvironmentVariableW(L"GM_TEST_UNDEFINED", nullptr);
    const struct {
        const wchar_t* text;
        const wchar_t* expanded;
    } cases[] = {
        {L"%GM_TEST_ALPHA%\\Glimmora", L"C:\\Alpha\\Glimmora"},
        {L"x%GM_TEST_ALPHA%%GM_TEST_ALPHA%y", L"xC:\\AlphaC:\\Alphay"},
        {L"%GM_TEST_UNDEFINED%\\Glimmora", L"\\Glimmora"},
        {L"%GM_TEST_EMPTY%\\Glimmora", L"\\Glimmora"},
        {L"a%%b", L"ab"},
        {L"%%", L""},
        {L"D:\\%GM_TEST_ALPHA", L"D:\\C:\\Alpha"},  // no closing "%": the name runs to the end
        {L"D:\\%", L"D:\\"},
        {L"no references", L"no references"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        GuardedBuffer<260> out(L"stale");
        EXPECT_EQ(1, ExpandPercentVariables(c.text, out.text));
        EXPECT_STREQ(c.expanded, out.text);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(ExpandPercentVariables, WhatDoesNotFitIsRefusedNotCut) {
    ScopedVariable five(L"GM_TEST_FIVE", L"12345");
    ScopedVariable huge(L"GM_TEST_HUGE", L"C:\\" + std::wstring(300, L'h'));
    std::wstring fits = std::wstring(254, L'p') + L"%GM_TEST_FIVE%";  // 259 characters
    std::wstring tooLong = std::wstring(255, L'p') + L"%GM_TEST_FIVE%";
    std::wstring longName = L"%" + std::wstring(260, L'N') + L"%";
    std::wstring longText(260, L'q');

    GuardedBuffer<260> out;
    EXPECT_EQ(1, ExpandPercentVariables(fits.c_str(), out.text));
    EXPECT_EQ(std::wstring(254, L'p') + L"12345", out.text);
    for (const std::wstring& text : {tooLong, std::wstring(L"%GM_TEST_HUGE%"), longName, longText}) {
        GuardedBuffer<260> refused(L"stale");
        EXPECT_EQ(0, ExpandPercentVariables(text.c_str(), refused.text));
        EXPECT_STREQ(L"", refused.text);
        EXPECT_TRUE(refused.GuardsIntact());
    }
}

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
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
        GuardedBuffer<260> settingsIni(L"stale");
        WriteSettingsFile(targetText.c_str(), iniFolder, settingsIni.text);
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
    EXPECT_EQ(programIni_, settingsIni);
    ToolbarSkin skin = ChooseToolbarSkin();
    std::string expected = std::string("[Language]\r\nDLL=DEUTSCH.DLL\r\nLang=Deutsch\r\n") +
                           "[Toolbar]\r\nSkin=" + std::string(skin.Skin, skin.Skin + wcslen(skin.Skin)) +
                           "\r\nSize=" + std::string(skin.Size, skin.Size + wcslen(skin.Size)) + "\r\n";
    EXPECT_EQ(expected, ReadBytes(programIni_));
}

TEST_F(SettingsFileTest, UpdateKeepsTheSkinRewritesTheLanguageAndDropsTheRedirection) {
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
    ScopedVariable data(L"GM_TEST_DATA", root_.path() + L"Daten");
    std::wstring settingsIni = Write(target_, L"%GM_TEST_DATA%\\Glimmora");
    std::wstring folder = root_.path() + L"Daten\\Glimmora\\";
    EXPECT_EQ(folder + kSettingsFileName, settingsIni);
    EXPECT_TRUE(IsDirectory(folder));
    EXPECT_EQ(L"%GM_TEST_DATA%\\Glimmora", Entry(programIni_, L"Others", L"INI_Folder"));
    EXPECT_EQ(L"<none>", Entry(programIni_, L"Language", L"DLL"));
    EXPECT_EQ(L"<none>", Entry(programIni_, L"Toolbar", L"Skin"));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(settingsIni, L"Language", L"DLL"));
    EXPECT_EQ(L"Deutsch", Entry(settingsIni, L"Language", L"Lang"));
    EXPECT_EQ(ChooseToolbarSkin().Skin, Entry(settingsIni, L"Toolbar", L"Skin"));
}

TEST_F(SettingsFileTest, AppFolderLayoutAlsoGetsDefaultsInTheProgramFolder) {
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
    EXPECT_EQ(L"<none>", Entry(otherTarget + kSettingsFileName, L"Toolbar", L"Size"));
}

TEST_F(SettingsFileTest, RedirectionThatDoesNotFitKeepsTheSettingsBesideTheProgram) {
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
    std::wstring bareNameFile = std::wstring(windows) + L"\\" + kSettingsFileName;
    ASSERT_FALSE(Exists(bareNameFile));
    for (const wchar_t* iniFolder : {L"%GM_TEST_UNDEFINED%", L"%GM_TEST_EMPTY%", L"%%", L"%GM_TEST_EMPTY%  "}) {
        SCOPED_TRACE(std::string(iniFolder, iniFolder + wcslen(iniFolder)));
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
        ASSERT_TRUE(WriteBytes(programIni, "[Others]\r\nEigene=Gr\xfc\xdf" "e\r\n"));
        std::wstring iniFolder = root_.path() + c.folder + L"\\Glimmora";
        std::wstring settingsIni = Write(target, iniFolder.c_str());
        EXPECT_EQ(iniFolder + L"\\" + kSettingsFileName, settingsIni);
        EXPECT_EQ(iniFolder, Entry(programIni, L"Others", L"INI_Folder"));
        EXPECT_EQ(L"Gr\u00fc\u00dfe", Entry(programIni, L"Others", L"Eigene"));
        EXPECT_EQ(L"Deutsch", Entry(settingsIni, L"Language", L"Lang"));
        EXPECT_EQ(c.staysAnsi, ReadBytes(programIni).compare(0, 2, "\xff\xfe") != 0);
        GuardedBuffer<260> folder(L"stale");
        EXPECT_TRUE(ReadSettingsRedirection(programIni.c_str(), folder.text));
        EXPECT_EQ(iniFolder + L"\\", folder.text);
        EXPECT_FALSE(Exists(target + kSettingsTempFileName));
        EXPECT_FALSE(Exists(iniFolder + L"\\" + kSettingsTempFileName));
    }
}

TEST_F(SettingsFileTest, SettingsFolderThatIsTheTargetFolderGetsEveryEntryOnce) {
    std::wstring upper = target_;
    for (wchar_t& c : upper) c = towupper(c);
    std::wstring settingsIni = Write(target_, upper.c_str());
    EXPECT_EQ(upper + kSettingsFileName, settingsIni);
    EXPECT_EQ(upper, Entry(programIni_, L"Others", L"INI_Folder"));
    EXPECT_EQ(L"DEUTSCH.DLL", Entry(programIni_, L"Language", L"DLL"));
    EXPECT_EQ(ChooseToolbarSkin().Skin, Entry(programIni_, L"Toolbar", L"Skin"));
    EXPECT_FALSE(Exists(target_ + kSettingsTempFileName));
}

// A file that cannot be replaced, or no room for the copy: the user's file
// stays byte for byte, and no copy is left.
TEST_F(SettingsFileTest, SettingsThatCannotBeChangedStayAsTheyWere) {
    const std::string before = "[Language]\r\nDLL=ENGLISH.DLL\r\n[Eigenes]\r\nA=Gr\xfc\xdf" "e\r\n";
    const std::wstring copy = target_ + kSettingsTempFileName;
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
        bool copyIsFile = Exists(copy) && !IsDirectory(copy);
        c.undo(programIni_, copy);
        EXPECT_EQ(before, ReadBytes(programIni_));
        EXPECT_FALSE(copyIsFile);
        EXPECT_FALSE(Exists(copy));
    }

    // Held open without sharing, as the viewer's editor might.
    ASSERT_TRUE(WriteBytes(programIni_, before));
    HANDLE held = CreateFileW(programIni_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    Write(target_, nullptr);
    CloseHandle(held);
    EXPECT_EQ(before, ReadBytes(programIni_));
    EXPECT_FALSE(Exists(copy));
}

// The redirection as the uninstaller and the leftovers cleanup read it back.
TEST_F(SettingsFileTest, TheRedirectionIsReadBackExpandedOrNotAtAll) {
    ScopedVariable data(L"GM_TEST_DATA", L"D:\\Daten");
    ScopedVariable empty(L"GM_TEST_EMPTY", L"");
    ScopedVariable longer(L"GM_TEST_LONG", L"D:\\" + std::wstring(300, L'l'));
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
        DeleteFileW(programIni_.c_str());
        if (!c.file.empty()) ASSERT_TRUE(WriteBytes(programIni_, c.file));
        GuardedBuffer<260> folder(L"stale");
        EXPECT_EQ(!c.folder.empty(), ReadSettingsRedirection(programIni_.c_str(), folder.text));
        EXPECT_EQ(c.folder, folder.text);
        EXPECT_TRUE(folder.GuardsIntact());
    }
}

class ConvertTest : public testing::Test {
protected:
    void SetUp() override { path_ = root_.path() + kSettingsFileName; }
    std::wstring TempPath() const { return root_.path() + L"glimmora32.ini_temp"; }

    TempFolder root_;
    std::wstring path_;
};

TEST_F(ConvertTest, HeaderAndLinesInUtf16) {
    ASSERT_TRUE(WriteBytes(path_, "[Language]\r\nDLL=DEUTSCH.DLL\r\nlast line without end"));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    std::string bytes = ReadBytes(path_);
    ASSERT_EQ(80u, kUnicodeStart.size());
    EXPECT_EQ(kUnicodeStart + Utf16(L"[Language]\r\nDLL=DEUTSCH.DLL\r\nlast line without end"), bytes);
    EXPECT_FALSE(Exists(TempPath()));
}

TEST_F(ConvertTest, UmlautsComeFromTheAnsiCodePage) {
    ASSERT_EQ(1252u, GetACP()) << "the expectations below are code page 1252";
    ASSERT_TRUE(WriteBytes(path_, "Ordner=C:\\Bilder \xe4\xf6\xfc \xc4\xd6\xdc \xdf \x80\r\n"));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    EXPECT_EQ(kUnicodeStart + Utf16(L"Ordner=C:\\Bilder \u00e4\u00f6\u00fc \u00c4\u00d6\u00dc \u00df \u20ac\r\n"),
              ReadBytes(path_));
}

TEST_F(ConvertTest, LinesLongerThanOnePieceAndNullBytesAreKept) {
    std::string longLine = "Recent=" + std::string(5000, 'x') + "\r\n";
    std::string withNull("a=1\0b\r\n", 7);
    ASSERT_TRUE(WriteBytes(path_, longLine + withNull + "end\r\n"));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    std::wstring expected = L"Recent=" + std::wstring(5000, L'x') + L"\r\n" + std::wstring(L"a=1\0b\r\n", 7) +
                            L"end\r\n";
    EXPECT_EQ(kUnicodeStart + Utf16(expected), ReadBytes(path_));
}

TEST_F(ConvertTest, UnicodeFileIsLeftByteForByte) {
    std::string unicode = kUnicodeStart + Utf16(L"[Language]\r\nLang=Deutsch\r\n");
    ASSERT_TRUE(WriteBytes(path_, unicode));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    EXPECT_EQ(unicode, ReadBytes(path_));
    std::string bare = "\xff\xfe";
    ASSERT_TRUE(WriteBytes(path_, bare));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    EXPECT_EQ(bare, ReadBytes(path_));
    EXPECT_FALSE(Exists(TempPath()));
}

TEST_F(ConvertTest, NothingToConvert) {
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));  // missing
    EXPECT_FALSE(Exists(path_));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(L""));
    ASSERT_TRUE(WriteBytes(path_, ""));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    EXPECT_EQ("", ReadBytes(path_));
    EXPECT_FALSE(Exists(TempPath()));
}

TEST_F(ConvertTest, BareFileNameResolvesAgainstTheCurrentDirectory) {
    ASSERT_TRUE(WriteBytes(path_, "a=b\r\n"));
    SetCurrentDirectoryW(root_.path().c_str());
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(kSettingsFileName));
    EXPECT_EQ(kUnicodeStart + Utf16(L"a=b\r\n"), ReadBytes(path_));
}

TEST_F(ConvertTest, FailedReplacementKeepsTheAnsiFile) {
    ASSERT_TRUE(WriteBytes(path_, "a=b\r\n"));
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY);
    int result = ConvertSettingsFileToUnicode(path_.c_str());
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(0, result);
    EXPECT_EQ("a=b\r\n", ReadBytes(path_));
    EXPECT_EQ(kUnicodeStart + Utf16(L"a=b\r\n"), ReadBytes(TempPath()));
}
}  // namespace
