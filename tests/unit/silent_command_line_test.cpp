/*
 * Tests the silent-install command-line parsing. CutOptionValue copies one option value,
 * StripQuotes and ParseDecimalOption clean and convert it, and BuildSilentRequest uses them to
 * fill an InstallRequest. That request refers to storage in SilentRequestBuffers, so both are kept
 * together in the SilentRequest helper. Guarded buffers check that no parse writes past its
 * target, even for oversized or odd input.
 */
#include <gtest/gtest.h>

#include <limits.h>

#include <string>

#include "app/silent_command_line.h"
#include "guarded_buffer.h"

namespace {
// The value runs from start to the next '/' or the end of the text, and the returned position is
// where it stopped. For "/folder=C:\x /group=1" it starts at 8 and stops at 13, keeping the
// trailing blank. A forward slash inside a path also ends the value, so "C:/x" yields "C:".
TEST(CutOptionValue, StopsAtASlashTheEndOrPosition260) {
    struct Case {
        const wchar_t* text;
        size_t start;
        const wchar_t* value;
        size_t stop;
    } cases[] = {
        {L"/folder=C:\\x /group=1", 8, L"C:\\x ", 13},
        {L"/folder=\"C:\\a b\"", 8, L"\"C:\\a b\"", 16},
        {L"/desktop=1/thumbs=1", 9, L"1", 10},
        {L"/folder=C:/x", 8, L"C:", 10},
        {L"/ini=", 5, L"", 5},
    };
    for (const auto& c : cases) {
        // The buffer starts as "junk", so an empty result proves that the terminator was written.
        GuardedBuffer<kOptionValueChars> value(L"junk");
        EXPECT_EQ(c.stop, CutOptionValue(c.text, c.start, value.text)) << c.text;
        EXPECT_STREQ(c.value, value.text);
        EXPECT_TRUE(value.GuardsIntact());
    }
}

TEST(CutOptionValue, LongestValueIs260MinusTheOptionLength) {
    std::wstring text = L"/folder=" + std::wstring(600, L'v');
    GuardedBuffer<kOptionValueChars> value;
    // The cap is on the stop position counted from the start of the text, not on the value:
    // stopping at 260 from start 8 leaves 252 characters.
    EXPECT_EQ(260u, CutOptionValue(text.c_str(), 8, value.text));
    EXPECT_EQ(252u, wcslen(value.text));
    EXPECT_TRUE(value.GuardsIntact());
}

// One quote goes from the front only when it is the first character; trailing blanks and a closing
// quote go from the end. So "\" C:\x \" " keeps its inner leading blank but loses the one before
// the closing quote.
TEST(StripQuotes, RemovesOneQuoteAtEachEndAndTrailingBlanks) {
    struct Case {
        const wchar_t* input;
        const wchar_t* expected;
    } cases[] = {
        {L"", L""},
        {L"\"C:\\Program Files\\G\" ", L"C:\\Program Files\\G"},
        {L"C:\\Program Files\\G ", L"C:\\Program Files\\G"},
        {L" \"C:\\x\"", L" \"C:\\x"},  // only the first character is tested
        {L"\"\"", L""},
        {L"\"", L""},
        {L"\" C:\\x \" ", L" C:\\x"},
    };
    for (const auto& c : cases) {
        GuardedBuffer<260> text(c.input);
        StripQuotes(text.text);
        EXPECT_STREQ(c.expected, text.text);
        EXPECT_TRUE(text.GuardsIntact());
    }
}

// Leading blanks and tabs are skipped and one sign is accepted. Digits are read until the first
// other character, and text without digits gives 0. Out-of-range values saturate at INT_MAX or
// INT_MIN, and a blank between the sign and the digits gives 0.
TEST(ParseDecimalOption, ReadsLikeTheCRunTime) {
    struct Case {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"1", 1},       {L"  42 ", 42},       {L"-1", -1},        {L"+7x", 7},
        {L"word", 0},    {L"", 0},              {L"0", 0},          {L"2147483647", INT_MAX},
        {L"2147483648", INT_MAX},               {L"99999999999999999999", INT_MAX},
        {L"-2147483648", INT_MIN},              {L"-99999999999999999999", INT_MIN},
        {L"\t3", 3},     {L"- 3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, ParseDecimalOption(c.text)) << c.text;
}

// The request refers to the buffers, so both live in one object and die together.
struct SilentRequest {
    SilentRequestBuffers buffers;
    InstallRequest request;
    explicit SilentRequest(const std::wstring& line) { BuildSilentRequest(line.c_str(), &buffers, &request); }
    int SelectedRows() const {
        int n = 0;
        // Counts the association rows that were set to any nonzero value.
        for (int v : buffers.associations) n += v != 0;
        return n;
    }
};

TEST(BuildSilentRequest, ReadsEveryOption) {
    // Options may be glued without a blank, a flag without "=" counts as 1, and the ini folder is
    // kept unexpanded.
    SilentRequest r(L"setup.exe /silent /folder=\"D:\\My Apps\\G\" /desktop=1/thumbs=1 /group=-1 "
                    L"/allusers=0 /assoc=1 /assocallusers /ini=%APPDATA%\\Glimmora");
    EXPECT_STREQ(L"D:\\My Apps\\G", r.request.TargetFolder);
    EXPECT_EQ(1, r.request.Shell.DesktopShortcut);
    EXPECT_EQ(1, r.request.Shell.ThumbnailsShortcut);
    EXPECT_EQ(-1, r.request.Shell.StartMenuGroup);
    EXPECT_EQ(0, r.request.Shell.AllUsers);
    EXPECT_EQ(1, r.request.Shell.Associate);
    EXPECT_EQ(1, r.request.Shell.AssocAllUsers);
    EXPECT_STREQ(L"%APPDATA%\\Glimmora", r.request.IniFolder);
    // The request's association list is the very array in the buffers, not a copy.
    EXPECT_EQ(r.buffers.associations, r.request.Shell.Associations);
}

TEST(BuildSilentRequest, AssocSelectsImageRowsAllRowsOrNothing) {
    struct Case {
        const wchar_t* option;
        int selected;
        int associate;
    } cases[] = {
        {L"/assoc=1", 47, 1}, {L"/assoc=2", 62, 1}, {L"/assoc=3", 0, 0},
        {L"/assoc=word", 0, 0}, {L"/assoc=0", 0, 0}, {L"", 0, 0},
    };
    for (const auto& c : cases) {
        SilentRequest r(std::wstring(L"s /silent ") + c.option);
        EXPECT_EQ(c.selected, r.SelectedRows()) << c.option;
        EXPECT_EQ(c.associate, r.request.Shell.Associate) << c.option;
        if (c.selected == 47) {
            EXPECT_EQ(1, r.buffers.associations[46]);
            EXPECT_EQ(0, r.buffers.associations[47]);
        }
    }
}

TEST(BuildSilentRequest, FolderOptionsEdgeCases) {
    // An unquoted folder keeps its inner blanks up to the next '/', and its trailing blank is
    // removed.
    EXPECT_STREQ(L"C:\\Program Files\\G", SilentRequest(L"s /folder=C:\\Program Files\\G /group=1").request.TargetFolder);
    EXPECT_STREQ(L"C:", SilentRequest(L"s /folder=C:/Tools/G").request.TargetFolder);
    EXPECT_STREQ(L"", SilentRequest(L"s /silent /folder=").request.TargetFolder);
    // The blank before the quote keeps the quote from being stripped at the front, though the
    // closing one still goes.
    EXPECT_STREQ(L" \"D:\\x", SilentRequest(L"s /folder= \"D:\\x\"").request.TargetFolder);
}

TEST(BuildSilentRequest, OnlyTheFirst519CharactersAreSearched) {
    // 10 characters of "s /silent " plus 509 letters make 519, so an option that starts after them
    // is never seen.
    std::wstring line = L"s /silent " + std::wstring(509, L'x');
    ASSERT_EQ(519u, line.size());
    SilentRequest r(line + L"/group=1");
    EXPECT_EQ(0, r.request.Shell.StartMenuGroup);
    // 10 + 501 + 8 = 519, so here the whole option ends inside the searched part and is read.
    std::wstring shorter = L"s /silent " + std::wstring(501, L'x') + L"/group=1";
    ASSERT_EQ(519u, shorter.size());
    EXPECT_EQ(1, SilentRequest(shorter).request.Shell.StartMenuGroup);
}

TEST(BuildSilentRequest, OversizedAndOddCommandLinesStayInTheirBuffers) {
    const std::wstring lines[] = {
        L"/folder=" + std::wstring(5000, L'a'),
        L"/ini=" + std::wstring(600, L'\"'),
        L"/folder=\"" + std::wstring(300, L'\x4E2D'),
        std::wstring(5000, L'/'),
        L"/assoc=99999999999999999999999 /desktop=-99999999999999999",
    };
    for (const auto& line : lines) {
        SilentRequest r(line);
        // Both folders must stay shorter than 260 characters whatever the line holds.
        EXPECT_LT(wcslen(r.request.TargetFolder), 260u);
        EXPECT_LT(wcslen(r.request.IniFolder), 260u);
    }
}
}  // namespace
