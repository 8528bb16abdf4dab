#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file_bytes.h"
#include "product/product.h"
#include "settings/settings_utf16.h"
#include "temp_folder.h"

namespace {
std::string Utf16(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

const std::string kUnicodeStart =
    std::string("\xff\xfe") + Utf16(L"; UNICODE FILE - edit with care ;-)\r\n\r\n");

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

// Texts that an ANSI settings file reads back exactly, and those that it
// would change (code page 1252 here).
TEST(HoldsInAnsiCodePage, OnlyTextsThatReadBackUnchanged) {
    ASSERT_EQ(1252u, GetACP()) << "the cases below are code page 1252";
    const struct {
        const char* name;
        const wchar_t* text;
        bool held;
    } cases[] = {
        {"empty", L"", true},
        {"plain", L"C:\\Daten\\Glimmora", true},
        {"Latin-1 and the euro sign", L"Gr\u00fc\u00dfe \u20ac", true},
        {"Cyrillic", L"\u041d\u0430\u0441\u0442\u0440\u043e\u0439\u043a\u0438", false},
        {"best fit only", L"\u0100bc", false},  // the code page would write "Abc"
        {"outside the BMP", L"Noten \U0001D11E", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.held, HoldsInAnsiCodePage(c.text));
    }
}
}  // namespace
