/*
 * Checks AppendInstallLog by reading back the raw bytes of the log it writes in the current
 * directory. Each entry is a date, " - ", a time, the message and a line of 48 hyphens. Lines end
 * in CR LF, text is stored one byte per character as Latin-1, and entries are appended in call
 * order.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "install/install_log.h"
#include "temp_folder.h"

namespace {
class InstallLogTest : public testing::Test {
protected:
    // The log is expected in the current directory, so each test points the current directory at
    // its own empty temporary folder.
    void SetUp() override { SetCurrentDirectoryW(folder_.path().c_str()); }
    std::string LogBytes() {
        std::ifstream in((folder_.path() + kInstallLogName).c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempFolder folder_;
};

const std::string kHyphens(48, '-');

TEST_F(InstallLogTest, EntryIsDateTimeMessageAndHyphenLineInLatin1WithCrLf) {
    AppendInstallLog(L"Ung\u00fcltiges Zielverzeichnis!: ");
    std::string bytes = LogBytes();
    std::regex entry("^[^\\r\\n]+ - \\d\\d:\\d\\d:\\d\\d: Ung\xfcltiges Zielverzeichnis!: \\r\\n" + kHyphens + "\\r\\n$");
    EXPECT_TRUE(std::regex_match(bytes, entry)) << bytes;
}

TEST_F(InstallLogTest, MessageLineBreaksBecomeCrLfAndEntriesAccumulate) {
    AppendInstallLog(L"first\nsecond");
    AppendInstallLog(L"third");
    std::string bytes = LogBytes();
    size_t first = bytes.find("first\r\nsecond\r\n" + kHyphens + "\r\n");
    size_t third = bytes.find("third\r\n" + kHyphens + "\r\n");
    EXPECT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, third);
    EXPECT_LT(first, third);
    EXPECT_EQ(std::string::npos, bytes.find("\n\n"));
}

TEST_F(InstallLogTest, CharactersAboveLatin1BecomeQuestionMarks) {
    AppendInstallLog(L"C:\\\u041f\u0430\u043f\u043a\u0430\\\u4e2d\u00e4");
    std::string bytes = LogBytes();
    EXPECT_NE(std::string::npos, bytes.find("C:\\?????\\?\xe4\r\n")) << bytes;
}
}  // namespace
