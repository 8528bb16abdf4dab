/*
 * Tests ConvertSettingsFileToUnicode and HoldsInAnsiCodePage. The conversion rewrites a settings
 * file as UTF-16LE with a byte-order mark and a comment header, going through a temporary file
 * beside it. The tests expect 1 when the file was converted or needs nothing (missing, empty,
 * already UTF-16LE), and 0 when it cannot be replaced or its bytes do not match their mark. In
 * every case the temporary file is gone afterwards and a failed file is left byte for byte.
 * EncodedSettingsTest reads 300 entries through the profile functions before and after converting
 * ANSI, UTF-8, UTF-16BE and UTF-16LE inputs.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file_bytes.h"
#include "product/product.h"
#include "settings/settings_utf16.h"
#include "temp_folder.h"

namespace {
std::string Utf16(const std::wstring& text) {
    // On Windows wchar_t holds one UTF-16 unit in little-endian order, so the raw bytes are
    // UTF-16LE without a mark.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// The FF FE mark, then a 35-character header line and an empty line, 39 units in all: 2 + 39 * 2 =
// 80 bytes, as asserted below.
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
    // The last line has no CRLF, and the expectation shows none is added.
    ASSERT_TRUE(WriteBytes(path_, "[Language]\r\nDLL=DEUTSCH.DLL\r\nlast line without end"));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    std::string bytes = ReadBytes(path_);
    ASSERT_EQ(80u, kUnicodeStart.size());
    EXPECT_EQ(kUnicodeStart + Utf16(L"[Language]\r\nDLL=DEUTSCH.DLL\r\nlast line without end"), bytes);
    EXPECT_FALSE(Exists(TempPath()));
}

TEST_F(ConvertTest, UmlautsComeFromTheAnsiCodePage) {
    ASSERT_EQ(1252u, GetACP()) << "the expectations below are code page 1252";
    // The expected text is what code page 1252 gives for these bytes, including 0x80, which
    // becomes the euro sign.
    ASSERT_TRUE(WriteBytes(path_, "Ordner=C:\\Bilder \xe4\xf6\xfc \xc4\xd6\xdc \xdf \x80\r\n"));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    EXPECT_EQ(kUnicodeStart + Utf16(L"Ordner=C:\\Bilder \u00e4\u00f6\u00fc \u00c4\u00d6\u00dc \u00df \u20ac\r\n"),
              ReadBytes(path_));
}

TEST_F(ConvertTest, LinesLongerThanOnePieceAndNullBytesAreKept) {
    // A 5000-character line is longer than one piece the conversion reads.
    std::string longLine = "Recent=" + std::string(5000, 'x') + "\r\n";
    // The length argument keeps the embedded zero byte, which must come out as a zero UTF-16 unit.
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
    // Already UTF-16LE, even a file that holds only the mark, is returned as is with 1.
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    EXPECT_EQ(unicode, ReadBytes(path_));
    std::string bare = "\xff\xfe";
    ASSERT_TRUE(WriteBytes(path_, bare));
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
    EXPECT_EQ(bare, ReadBytes(path_));
    EXPECT_FALSE(Exists(TempPath()));
}

TEST_F(ConvertTest, NothingToConvert) {
    // A missing file returns 1 and is not created, an empty path returns 1, and an empty file
    // stays empty with no header added.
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
    // Changes the process's current directory, which a bare name must resolve against, unlike the
    // profile functions' Windows directory.
    SetCurrentDirectoryW(root_.path().c_str());
    EXPECT_EQ(1, ConvertSettingsFileToUnicode(kSettingsFileName));
    EXPECT_EQ(kUnicodeStart + Utf16(L"a=b\r\n"), ReadBytes(path_));
}

TEST_F(ConvertTest, FailedReplacementKeepsTheAnsiFile) {
    ASSERT_TRUE(WriteBytes(path_, "a=b\r\n"));
    // Read-only blocks the replacement. The attribute is restored before the checks so the file
    // can be read and the temp folder removed.
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY);
    int result = ConvertSettingsFileToUnicode(path_.c_str());
    SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(0, result);
    EXPECT_EQ("a=b\r\n", ReadBytes(path_));
    // The copy does not stay beside it.
    EXPECT_FALSE(Exists(TempPath()));
}

// Another program holds the file open for reading only: it cannot be
// replaced, stays as it was, and the copy goes.
TEST_F(ConvertTest, AFileHeldOpenStaysAndNoCopyIsLeft) {
    ASSERT_TRUE(WriteBytes(path_, "[Language]\r\nLang=Deutsch\r\n"));
    // Only FILE_SHARE_READ, so opening the file for writing or deleting it fails while held.
    HANDLE held = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    int result = ConvertSettingsFileToUnicode(path_.c_str());
    CloseHandle(held);
    EXPECT_EQ(0, result);
    EXPECT_EQ("[Language]\r\nLang=Deutsch\r\n", ReadBytes(path_));
    EXPECT_FALSE(Exists(TempPath()));
}

// A settings file in each form the profile functions read, with a few
// hundred entries, umlauts and (where the form holds them) characters
// beyond the ANSI code page: after the conversion every entry reads back
// through the profile functions exactly as before, and the file is in the
// UTF-16LE form with its header.
class EncodedSettingsTest : public ConvertTest {
protected:
    // 6 sections of 50 keys give 300 entries per form.
    static constexpr int kSections = 6;
    static constexpr int kKeysPerSection = 50;

    static std::wstring Value(int section, int key, bool wide) {
        // section * 100 + key gives each entry its own number, e.g. section 2, key 7 gives 207.
        std::wstring value = L"Wert " + std::to_wstring(section * 100 + key) + L" \u00e4\u00f6\u00fc \u00c4\u00d6\u00dc \u00df";
        // Cyrillic, CJK and a character outside the BMP, which only the UTF forms can hold.
        if (wide) value += L" \u0414\u043e\u043c \u4e2d\u6587 \U0001F600";
        return value;
    }
    static std::wstring Text(bool wide) {
        std::wstring text;
        for (int section = 0; section < kSections; ++section) {
            text += L"[Abschnitt " + std::to_wstring(section) + L" \u00c4]\r\n";
            for (int key = 0; key < kKeysPerSection; ++key)
                text += L"Schl\u00fcssel" + std::to_wstring(key) + L"=" + Value(section, key, wide) + L"\r\n";
        }
        return text;
    }
    static std::string Encode(const std::wstring& text, UINT codePage) {
        // Two passes: the first gets the byte count, the second fills a string of exactly that
        // size. The ANSI case passes only the narrow text, which code page 1252 holds.
        int bytes = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
        std::string out(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &out[0], bytes, nullptr,
                            nullptr);
        return out;
    }
    static std::string BigEndian(const std::wstring& text) {
        std::string out;
        for (wchar_t unit : text) {
            // High byte first for each 16-bit unit; a character outside the BMP stays as its two
            // surrogate units.
            out += static_cast<char>(unit >> 8);
            out += static_cast<char>(unit & 0xFF);
        }
        return out;
    }
    void ExpectEveryEntry(bool wide) {
        for (int section = 0; section < kSections; ++section) {
            std::wstring name = L"Abschnitt " + std::to_wstring(section) + L" \u00c4";
            for (int key = 0; key < kKeysPerSection; ++key) {
                wchar_t value[260] = {};
                std::wstring keyName = L"Schl\u00fcssel" + std::to_wstring(key);
                // "<fehlt>" stands for a missing key, so a lost entry fails the comparison.
                GetPrivateProfileStringW(name.c_str(), keyName.c_str(), L"<fehlt>", value, 260, path_.c_str());
                ASSERT_EQ(Value(section, key, wide), value) << section << "/" << key;
            }
        }
    }
};

TEST_F(EncodedSettingsTest, EveryFormKeepsEveryEntry) {
    ASSERT_EQ(1252u, GetACP()) << "the ANSI case is code page 1252";
    const struct {
        const char* form;
        bool wide;
        std::string bytes;
    } cases[] = {
        {"ANSI", false, Encode(Text(false), CP_ACP)},
        {"UTF-8 with mark", true, "\xef\xbb\xbf" + Encode(Text(true), CP_UTF8)},
        {"UTF-16BE with mark", true, "\xfe\xff" + BigEndian(Text(true))},
        {"UTF-16LE with mark", true, "\xff\xfe" + Utf16(Text(true))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        ASSERT_TRUE(WriteBytes(path_, c.bytes));
        // All-null arguments with a file name flush the profile functions' cached copy of that
        // file, so the reads see the bytes just written.
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, path_.c_str());
        ExpectEveryEntry(c.wide);
        EXPECT_EQ(1, ConvertSettingsFileToUnicode(path_.c_str()));
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, path_.c_str());
        std::string converted = ReadBytes(path_);
        // rfind from position 0 returns 0 only when the file starts with the FF FE mark.
        EXPECT_EQ(0u, converted.rfind("\xff\xfe", 0));
        ExpectEveryEntry(c.wide);
        EXPECT_FALSE(Exists(TempPath()));
    }
}

// A file whose bytes are not what its mark says is not converted at all.
TEST_F(EncodedSettingsTest, BytesThatAreNotTheirFormAreLeftAlone) {
    const std::string cases[] = {
        "\xef\xbb\xbf[Language]\r\nLang=Deutsch \xfc\r\n",  // an ANSI byte after a UTF-8 mark
        std::string("\xfe\xff\x00[\x00L\x00]\x00", 9),             // an odd last byte
    };
    for (const std::string& bytes : cases) {
        ASSERT_TRUE(WriteBytes(path_, bytes));
        // Refused with 0, and the file is left byte for byte.
        EXPECT_EQ(0, ConvertSettingsFileToUnicode(path_.c_str()));
        EXPECT_EQ(bytes, ReadBytes(path_));
        EXPECT_FALSE(Exists(TempPath()));
    }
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
