/*
 * Tests the helpers that decide whether an existing icons library is kept: version text to number,
 * file size, reading a library's version and US-English company name, and the keep decision that
 * combines them. BuildFile finds fixture libraries next to the test program. CopyWithSize makes
 * copies cut or zero-padded to a chosen size, so the size rule can be tried with different version
 * resources.
 */
#include <gtest/gtest.h>

#include <limits.h>
#include <windows.h>

#include <string>

#include "file_bytes.h"
#include "guarded_buffer.h"
#include "install/component_version.h"
#include "temp_folder.h"

namespace {
// A file of the build tree, which holds this test program.
std::wstring BuildFile(const std::wstring& relative) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    // GetModuleFileNameW gives this program's full path. Everything up to and including the last
    // slash or backslash is its folder, to which the relative name is appended.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + relative;
}

// A copy of a file cut or padded with zero bytes to the given size.
std::wstring CopyWithSize(const std::wstring& from, const std::wstring& to, size_t size) {
    std::string bytes = ReadBytes(from);
    EXPECT_NE("<missing>", bytes);
    // resize truncates when the file is longer and pads with zero bytes when it is shorter.
    bytes.resize(size, '\0');
    EXPECT_TRUE(WriteBytes(to, bytes));
    return to;
}

// The number is the text's value times 1000, read after leading blanks and an optional sign and
// stopped at the first character that does not fit. For example "4.3" and "4.30" both give 4300,
// "4.3001" gives 4300, "4.3e1" gives 43000, and out-of-range values saturate at INT_MAX or
// INT_MIN.
TEST(VersionTextToNumber, SinglePrecisionRuleTable) {
    const struct {
        const wchar_t* text;
        int number;
    } cases[] = {
        {L"4.30", 4300},  {L"4.3", 4300},   {L"4.29", 4290},  {L"4.31", 4310},
        {L"4.38", 4380},  {L"4.10", 4100},  {L"5.00", 5000},  {L"4.299", 4299},
        {L"4.3001", 4300}, {L"0.1", 100},   {L"  4.5x", 4500}, {L"\t+4.56", 4560},
        {L"-1.5", -1500}, {L"4.3e1", 43000}, {L"4.3e", 4300}, {L"4.3e+", 4300},
        {L".5", 500},     {L"4.", 4000},    {L"", 0},         {L"abc", 0},
        {L".", 0},        {L"-", 0},        {L"1e99", INT_MAX}, {L"-1e99", INT_MIN},
    };
    for (const auto& c : cases) {
        // Narrowing each wide character one by one is enough here because every case text is plain
        // ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        EXPECT_EQ(c.number, VersionTextToNumber(c.text));
    }
}

TEST(QueryFileSize, SizeOrZero) {
    TempFolder folder;
    std::wstring path = folder.path() + L"sized.bin";
    ASSERT_TRUE(WriteBytes(path, std::string(12345, 'x')));
    EXPECT_EQ(12345, QueryFileSize(path.c_str()));
    // A file that does not exist, an empty path and a null path all report size 0 rather than
    // failing.
    EXPECT_EQ(0, QueryFileSize((folder.path() + L"missing.bin").c_str()));
    EXPECT_EQ(0, QueryFileSize(L""));
    EXPECT_EQ(0, QueryFileSize(nullptr));
}

TEST(ReadComponentVersion, VersionTextAndUsEnglishCompanyName) {
    GuardedBuffer<260> version;
    // Starts with stale text, so the expectations below show the company buffer is always
    // overwritten, with an empty string when no US-English table exists.
    GuardedBuffer<260> company(L"stale");
    ASSERT_EQ(1, ReadComponentVersion(BuildFile(L"icons_438.dll").c_str(), version.text, company.text, 260));
    EXPECT_STREQ(L"4.38", version.text);
    EXPECT_STREQ(L"Korvath Pellum", company.text);

    // Product version 4.2.x.x with file version x.x.9.x.
    ASSERT_EQ(1, ReadComponentVersion(BuildFile(L"icons_429_capitals.dll").c_str(), version.text,
                                      company.text, 260));
    EXPECT_STREQ(L"4.29", version.text);
    EXPECT_STREQ(L"KORVATH PELLUM", company.text);

    // No US-English string table: version read, company name empty.
    ASSERT_EQ(1, ReadComponentVersion(BuildFile(L"icons_429_german.dll").c_str(), version.text,
                                      company.text, 260));
    EXPECT_STREQ(L"4.29", version.text);
    EXPECT_STREQ(L"", company.text);

    // Five characters of room: the company name is cut to four characters plus the terminator, and
    // the guards show nothing went past it.
    GuardedBuffer<5> shortCompany;
    ASSERT_EQ(1, ReadComponentVersion(BuildFile(L"payload/bin/Icons.dll").c_str(), version.text,
                                      shortCompany.text, 5));
    EXPECT_STREQ(L"4.30", version.text);
    EXPECT_STREQ(L"Korv", shortCompany.text);
    EXPECT_TRUE(shortCompany.GuardsIntact());
    // A null company buffer with size 0 still reads the version and returns 1.
    EXPECT_EQ(1, ReadComponentVersion(BuildFile(L"icons_438.dll").c_str(), version.text, nullptr, 0));
    EXPECT_TRUE(version.GuardsIntact());
    EXPECT_TRUE(company.GuardsIntact());
}

TEST(ReadComponentVersion, FilesWithoutVersionInformationGiveZero) {
    TempFolder folder;
    std::wstring text = folder.path() + L"Icons.dll";
    ASSERT_TRUE(WriteBytes(text, "not a library"));
    wchar_t version[260] = {};
    wchar_t company[260] = {};
    // Neither a file whose bytes are not a library nor a file that does not exist yields version
    // information; both return 0.
    EXPECT_EQ(0, ReadComponentVersion(text.c_str(), version, company, 260));
    EXPECT_EQ(0, ReadComponentVersion((folder.path() + L"missing.dll").c_str(), version, company, 260));
}

// The table's expected answers are as follows. The answer is 0 for a missing file or one without
// version information. A file is kept when it is newer than 4.30, when it is 4.30 at the payload's
// own size, or when its company differs or cannot be read. It is not kept when it is 4.30 at
// kReferenceIconsSize with the expected company, or older with that company in any letter case.
TEST(ShouldKeepIconsPlugin, DecisionTable) {
    TempFolder folder;
    const std::wstring payloadIcons = BuildFile(L"payload/bin/Icons.dll");
    // Pins the payload fixture's size, which the row "of the payload's own size" depends on to
    // differ from the reference size.
    ASSERT_EQ(370176, QueryFileSize(payloadIcons.c_str()));
    std::wstring notALibrary = folder.path() + L"text.dll";
    ASSERT_TRUE(WriteBytes(notALibrary, "no version resource"));

    const struct {
        const char* what;
        std::wstring path;
        int keep;
    } cases[] = {
        {"missing", folder.path() + L"missing.dll", 0},
        {"no version information", notALibrary, 0},
        {"4.3.8.0, newer", BuildFile(L"icons_438.dll"), 1},
        {"4.3.0.0 of the payload's own size", payloadIcons, 1},
        {"4.3.0.0, 226816 bytes, Korvath Pellum",
         CopyWithSize(payloadIcons, folder.path() + L"reference.dll", kReferenceIconsSize), 0},
        {"4.3.0.0, 226816 bytes, another company",
         CopyWithSize(BuildFile(L"icons_430_other.dll"), folder.path() + L"other226816.dll",
                      kReferenceIconsSize),
         1},
        {"4.3.0.0, another size, another company", BuildFile(L"icons_430_other.dll"), 1},
        {"4.2.9.0, company in capitals", BuildFile(L"icons_429_capitals.dll"), 0},
        {"4.2.9.0 without a US-English company", BuildFile(L"icons_429_german.dll"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.keep, ShouldKeepIconsPlugin(c.path.c_str()));
    }
}
}  // namespace
