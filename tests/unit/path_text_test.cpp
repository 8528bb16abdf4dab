/*
 * Tests the fixed-buffer text helpers with GuardedBuffer, whose guard words show that nothing is
 * written outside the given size. TrimSpaces removes blanks only. AppendBackslash adds a separator
 * only when the text lacks one and the buffer has room. ComposePathParts copies the chosen parts
 * of a path into a bounded output.
 */
#include <gtest/gtest.h>

#include <string>

#include "guarded_buffer.h"
#include "common/path_text.h"

namespace {
struct TextCase {
    const wchar_t* input;
    const wchar_t* expected;
};

// Only the space character counts as a blank, so a tab at either end survives.
TEST(TrimSpaces, RemovesOnlyBlanksAtBothEnds) {
    const TextCase cases[] = {
        {L"", L""},
        {L"   ", L""},
        {L"  C:\\A B  ", L"C:\\A B"},
        {L"\tC:\\x\t", L"\tC:\\x\t"},  // tabs are not blanks
        {L"C:\\x", L"C:\\x"},
    };
    for (const auto& c : cases) {
        GuardedBuffer<260> buffer(c.input);
        TrimSpaces(buffer.text);
        EXPECT_STREQ(c.expected, buffer.text) << "input '" << std::wstring(c.input).size() << "'";
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

TEST(TrimSpaces, KeepsLeadingBlanksOfTextsOf260CharactersOrMore) {
    // A leading blank followed by 299 letters, 300 characters in all, must come back unchanged.
    std::wstring text = L" " + std::wstring(299, L'a');
    GuardedBuffer<520> buffer(text.c_str());
    TrimSpaces(buffer.text);
    EXPECT_EQ(text, buffer.text);
}

TEST(AppendBackslash, AppendsOnlyBetweenOneAnd258Characters) {
    GuardedBuffer<260> empty(L"");
    AppendBackslash(empty.text, 260);
    EXPECT_STREQ(L"", empty.text);

    GuardedBuffer<260> ends(L"C:\\x\\");
    AppendBackslash(ends.text, 260);
    EXPECT_STREQ(L"C:\\x\\", ends.text);

    // 258 characters plus the backslash and the terminator fill the 260 slots exactly; with 259
    // characters there is no room, so the text stays as it was.
    std::wstring t258(258, L'a');
    GuardedBuffer<260> at258(t258.c_str());
    AppendBackslash(at258.text, 260);
    EXPECT_EQ(t258 + L"\\", at258.text);
    EXPECT_TRUE(at258.GuardsIntact());

    std::wstring t259(259, L'a');
    GuardedBuffer<260> full(t259.c_str());
    AppendBackslash(full.text, 260);
    EXPECT_EQ(t259, full.text);
    EXPECT_TRUE(full.GuardsIntact());
}

// A backslash that its buffer has no room for is not written: the text
// stays whole instead of losing its terminator.
TEST(AppendBackslash, AppendsOnlyWhenTheBufferHasRoom) {
    GuardedBuffer<8> roomy(L"C:\\abc");
    AppendBackslash(roomy.text, 8);
    EXPECT_STREQ(L"C:\\abc\\", roomy.text);
    EXPECT_TRUE(roomy.GuardsIntact());

    // "C:\abc" is 6 characters, so the backslash and terminator fit in 8 slots but not in 7.
    GuardedBuffer<7> tight(L"C:\\abc");
    AppendBackslash(tight.text, 7);
    EXPECT_STREQ(L"C:\\abc", tight.text);
    EXPECT_TRUE(tight.GuardsIntact());
}

// Parts are chosen by flags and the chosen ones are joined. The extension starts at the last dot,
// and a UNC start gives no drive part. "D:/x/" keeps its slashes as typed and still gains a
// trailing backslash.
TEST(ComposePathParts, SplitsDriveDirectoryNameAndExtension) {
    struct Case {
        const wchar_t* path;
        unsigned parts;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Tools\\Glimmora\\glimmora32.exe", kPathDrive | kPathDirectory, L"C:\\Tools\\Glimmora\\"},
        {L"C:\\Tools\\Glimmora\\glimmora32.exe", kPathFileName, L"glimmora32"},
        {L"C:\\Tools\\Glimmora\\glimmora32.exe", kPathExtension, L".exe"},
        {L"C:\\a.b\\name.tar.gz", kPathFileName | kPathExtension, L"name.tar.gz"},
        {L"C:\\a.b\\name", kPathExtension, L""},
        {L"D:/x/y.txt", kPathDrive | kPathDirectory, L"D:/x/\\"},
        {L"glimmora32.ini", kPathDrive | kPathDirectory, L""},
        {L"\\\\server\\share\\f.txt", kPathDrive, L""},
        {L"", kPathDrive | kPathDirectory | kPathFileName | kPathExtension, L""},
    };
    for (const auto& c : cases) {
        GuardedBuffer<260> out;
        ComposePathParts(c.path, out.text, 260, c.parts);
        EXPECT_STREQ(c.expected, out.text) << c.parts;
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(ComposePathParts, NeverWritesPastASmallOutput) {
    GuardedBuffer<8> out;
    ComposePathParts(L"C:\\a-long-folder-name\\file.txt", out.text, 8, kPathDrive | kPathDirectory);
    EXPECT_TRUE(out.GuardsIntact());
    // The output is cut to 7 characters and its terminator, filling all 8 slots.
    EXPECT_EQ(7u, wcslen(out.text));
}
}  // namespace
