/*
 * Feeds silent-install command lines to BuildSilentRequest and checks that parsed option values
 * stop at fixed lengths and never write past the request buffers. Each case wraps the buffers in a
 * GuardedRequest, whose guard words on both sides must be unchanged afterwards. The limit tests
 * probe each option at its longest accepted length and at one more. The fuzz test checks the same
 * bounds, plus the association and all-users flags, over many random lines.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/silent_command_line.h"

namespace {
// The request buffers with guard words around them.
struct GuardedRequest {
    // Sixteen guard words before the parser's buffers and sixteen after them; an overrun from
    // either end of SilentRequestBuffers changes one of them.
    unsigned before[16];
    SilentRequestBuffers buffers;
    unsigned after[16];
    InstallRequest request;

    // Both guard arrays get the same pattern, which GuardsIntact compares word by word.
    GuardedRequest() {
        for (auto& g : before) g = 0xDEADBEEF;
        for (auto& g : after) g = 0xDEADBEEF;
    }
    bool GuardsIntact() const {
        for (auto g : before) if (g != 0xDEADBEEF) return false;
        for (auto g : after) if (g != 0xDEADBEEF) return false;
        return true;
    }
};

// Each number option reads at most 260 minus its own length characters: a
// value of zeros and a final 1 that just fits counts as 1, one zero more and
// the 1 falls past the limit.
TEST(SilentOptionLimits, NumberValuesEndAtTheirLongestLength) {
    struct Case {
        const wchar_t* option;
        size_t longest;
        int ShellChoices::*field;
    } cases[] = {
        {L"/desktop=", 251, &ShellChoices::DesktopShortcut},
        {L"/thumbs=", 252, &ShellChoices::ThumbnailsShortcut},
        {L"/group=", 253, &ShellChoices::StartMenuGroup},
        {L"/allusers=", 250, &ShellChoices::AllUsers},
        {L"/assoc=", 253, &ShellChoices::Associate},
    };
    for (const auto& c : cases) {
        for (size_t length : {c.longest, c.longest + 1}) {
            // The value is longest-1 zeros and a final 1. For /group= (7 characters) the longest
            // is 253, and 7 + 253 = 260. At 253 the value reads as 1; at 254 the 1 falls past the
            // limit, only zeros are read, and the field is 0.
            std::wstring line = c.option + std::wstring(length - 1, L'0') + L"1 /silent";
            GuardedRequest r;
            BuildSilentRequest(line.c_str(), &r.buffers, &r.request);
            // The option and length are streamed into the failure message, so a failing case names
            // itself.
            EXPECT_EQ(length == c.longest ? 1 : 0, r.request.Shell.*c.field) << c.option << length;
            EXPECT_TRUE(r.GuardsIntact());
        }
    }
}

TEST(SilentOptionLimits, TextValuesEndAtTheirLongestLength) {
    struct Case {
        const wchar_t* option;
        size_t longest;
        bool folder;
    } cases[] = {{L"/folder=", 252, true}, {L"/ini=", 255, false}};
    for (const auto& c : cases) {
        // The same 260 rule gives 252 for /folder= and 255 for /ini=. An exact fit, one character
        // over and 300 over must all come back cut to exactly the longest length.
        for (size_t extra : {0, 1, 300}) {
            std::wstring line = c.option + std::wstring(c.longest + extra, L'v');
            GuardedRequest r;
            BuildSilentRequest(line.c_str(), &r.buffers, &r.request);
            const wchar_t* value = c.folder ? r.request.TargetFolder : r.request.IniFolder;
            EXPECT_EQ(c.longest, wcslen(value)) << c.option << extra;
            EXPECT_TRUE(r.GuardsIntact());
        }
    }
}

// Random command lines from a fixed seed: option texts, values, quotes,
// slashes, blanks, non-Latin characters and long runs in any mix.
TEST(SilentCommandLineFuzz, TenThousandRandomLinesStayWithinTheirBuffers) {
    const wchar_t* pieces[] = {
        L"/silent", L"/folder=", L"/desktop=", L"/thumbs=", L"/group=", L"/allusers=", L"/assoc=",
        L"/assocallusers", L"/ini=", L"\"", L" ", L"/", L"\\", L"C:", L"1", L"2", L"-1", L"%APPDATA%",
        L"%", L"\x0414\x0430", L"\x4E2D\x6587", L"\xD83D\xDE00", L"\x00FC", L"99999999999999",
        L"\t", L"=", L"..",
    };
    // With a fixed seed every run draws the same lines, so the index n in a failure message
    // reproduces that line.
    std::mt19937 random(19740);
    std::uniform_int_distribution<size_t> pick(0, sizeof(pieces) / sizeof(pieces[0]) - 1);
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<int> run(0, 600);
    for (int n = 0; n < 10000; ++n) {
        std::wstring line;
        int parts = count(random);
        for (int i = 0; i < parts; ++i) {
            line += pieces[pick(random)];
            // About one part in sixteen is followed by a run of up to 600 copies of one of 'a',
            // 'x', a quote, a slash or a blank. This drives values far past any limit.
            if (random() % 16 == 0) line += std::wstring(run(random), L"ax\"/ "[random() % 5]);
        }
        GuardedRequest r;
        BuildSilentRequest(line.c_str(), &r.buffers, &r.request);
        ASSERT_TRUE(r.GuardsIntact()) << n;
        // A value never holds a slash and never passes its longest length.
        if (line.find(L"/folder=") != std::wstring::npos) {
            ASSERT_LE(wcslen(r.request.TargetFolder), 252u) << n;
            ASSERT_EQ(nullptr, wcschr(r.request.TargetFolder, L'/')) << n;
        }
        ASSERT_LE(wcslen(r.request.IniFolder), 255u) << n;
        ASSERT_EQ(nullptr, wcschr(r.request.IniFolder, L'/')) << n;
        int selected = 0;
        // Counts the nonzero entries of the association table. The line below accepts only none or
        // one of two fixed counts, and requires Associate to be set exactly when any entry is.
        for (int v : r.buffers.associations) selected += v != 0;
        ASSERT_TRUE(selected == 0 || selected == 47 || selected == 62) << n;
        ASSERT_EQ(selected != 0, r.request.Shell.Associate != 0) << n;
        // AssocAllUsers must be 1 exactly when an /assocallusers lies wholly within the first 519
        // characters of the line; one further on must leave it unset.
        ASSERT_EQ(line.substr(0, 519).find(L"/assocallusers") != std::wstring::npos,
                  r.request.Shell.AssocAllUsers == 1) << n;
    }
}
}  // namespace
