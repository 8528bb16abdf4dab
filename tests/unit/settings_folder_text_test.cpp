/*
 * Tests the two text helpers that turn a settings folder text into a path. ExpandPercentVariables
 * replaces each %name% with the variable's value, or with nothing when the variable is undefined
 * or empty. It returns 0 and an empty result when the result would need 260 characters or more.
 * ExpandSettingsFolder also trims blanks and treats a result that is empty or only blanks as no
 * folder. Each call writes into a guarded 260-character buffer primed with "stale", so a refusal
 * must clear it and no call may write past it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "guarded_buffer.h"
#include "scoped_variable.h"
#include "settings/settings_folder_text.h"

namespace {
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
        // Every case here fits, so each returns 1.
        EXPECT_EQ(1, ExpandPercentVariables(c.text, out.text));
        EXPECT_STREQ(c.expanded, out.text);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(ExpandPercentVariables, WhatDoesNotFitIsRefusedNotCut) {
    ScopedVariable five(L"GM_TEST_FIVE", L"12345");
    ScopedVariable huge(L"GM_TEST_HUGE", L"C:\\" + std::wstring(300, L'h'));
    // 254 + 5 = 259 characters plus the terminator fill the buffer exactly; tooLong, one character
    // more, is refused.
    std::wstring fits = std::wstring(254, L'p') + L"%GM_TEST_FIVE%";  // 259 characters
    std::wstring tooLong = std::wstring(255, L'p') + L"%GM_TEST_FIVE%";
    // A 260-character name is refused, though an undefined name would expand to nothing.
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

TEST(ExpandSettingsFolder, TrimmedExpandedOrNone) {
    ScopedVariable data(L"GM_TEST_DATA", L"D:\\Daten");
    ScopedVariable blanks(L"GM_TEST_BLANKS", L"   ");
    SetEnvironmentVariableW(L"GM_TEST_UNDEFINED", nullptr);
    // 259 characters is the most that fits with its terminator; one more gives no folder.
    const std::wstring longest(259, L'l');
    const struct {
        std::wstring text;
        std::wstring folder;  // "" for none
    } cases[] = {
        {L"  E:\\Glimmora  ", L"E:\\Glimmora"},
        {L"E:\\Glimmora\\", L"E:\\Glimmora\\"},
        {L" %GM_TEST_DATA%\\Glimmora ", L"D:\\Daten\\Glimmora"},
        {L"%GM_TEST_UNDEFINED%", L""},
        {L"%GM_TEST_BLANKS% ", L""},
        {L"    ", L""},
        {longest, longest},
        {longest + L"l", L""},  // never cut into another folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.begin() + (c.text.size() < 40 ? c.text.size() : 40)));
        GuardedBuffer<260> folder(L"stale");
        EXPECT_EQ(!c.folder.empty(), ExpandSettingsFolder(c.text.c_str(), folder.text));
        EXPECT_EQ(c.folder, folder.text);
        EXPECT_TRUE(folder.GuardsIntact());
    }
}
}  // namespace
