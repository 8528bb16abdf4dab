// The what's new page's notes: copied as they are, cut to the buffer with its
// terminator kept, trailing non-alphanumerics removed.
#include <gtest/gtest.h>

#include <string.h>
#include <string>

#include "guarded_buffer.h"
#include "wizard/whats_new_page.h"

namespace {
std::wstring Prepared(const std::wstring& notes, size_t bufferChars = 64) {
    GuardedBuffer<64> buffer;
    PrepareNotesText(notes.data(), notes.size() * sizeof(wchar_t), buffer.text, bufferChars);
    EXPECT_TRUE(buffer.GuardsIntact());
    return buffer.text;
}

TEST(WhatsNewNotes, TrailingCharactersUpToTheLastLetterOrDigitAreRemoved) {
    struct Case {
        const wchar_t* notes;
        const wchar_t* shown;
    } cases[] = {
        {L"\ufeffNeu in 4.56\r\n- Schneller.\r\n", L"\ufeffNeu in 4.56\r\n- Schneller"},
        {L"\ufeffVersion 4.56 \t!?\r\n\r\n", L"\ufeffVersion 4.56"},
        {L"\ufeffGr\u00f6\u00dfe", L"\ufeffGr\u00f6\u00dfe"},
        {L"\ufeff... !\r\n", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(std::wstring(c.shown), Prepared(c.notes));
}

TEST(WhatsNewNotes, ALongerTextIsCutAndKeepsItsTerminator) {
    std::wstring notes(100, L'x');
    EXPECT_EQ(std::wstring(63, L'x'), Prepared(notes));
    // An odd byte count: the half character is taken as it is.
    GuardedBuffer<64> buffer;
    const char bytes[] = {'A', 0, 'B'};
    PrepareNotesText(bytes, sizeof(bytes), buffer.text, 64);
    EXPECT_EQ(std::wstring(L"AB"), std::wstring(buffer.text));
    EXPECT_TRUE(buffer.GuardsIntact());
}

}  // namespace
