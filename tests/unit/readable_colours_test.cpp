// When the custom controls give up their own text colour for the system's.
#include <gtest/gtest.h>

#include <windows.h>

#include "controls/high_contrast.h"

namespace {
const COLORREF kLinkBlue = RGB(0, 0, 238);
const COLORREF kNoticeRed = RGB(255, 0, 0);
// Yellow differs from both own colours, so each expected value shows which colour was picked.
const COLORREF kSystem = RGB(255, 255, 0);

// One call of ChooseTextColor: whether high contrast is on, the control's own colour, the
// background it is drawn on and the contrast it must reach. expected is either the own colour or
// kSystem.
struct ColourCase {
    const char* name;
    BOOL highContrast;
    COLORREF own;
    COLORREF background;
    double minimum;
    COLORREF expected;
};

// The blue link is held to the normal-text minimum and the red notice to the large-text one. On
// black, the blue drops to the system colour while the red is kept. Red on dark red falls below
// even the large-text minimum. High contrast takes the system colour even on the standard face.
const ColourCase kCases[] = {
    {"blue link on the standard face", FALSE, kLinkBlue, RGB(240, 240, 240), kNormalTextContrast, kLinkBlue},
    {"blue link on black", FALSE, kLinkBlue, RGB(0, 0, 0), kNormalTextContrast, kSystem},
    {"blue link, high contrast on", TRUE, kLinkBlue, RGB(240, 240, 240), kNormalTextContrast, kSystem},
    {"red notice on the standard face", FALSE, kNoticeRed, RGB(240, 240, 240), kLargeTextContrast, kNoticeRed},
    {"red notice on black", FALSE, kNoticeRed, RGB(0, 0, 0), kLargeTextContrast, kNoticeRed},
    {"red notice on red", FALSE, kNoticeRed, RGB(200, 0, 0), kLargeTextContrast, kSystem},
    {"red notice, high contrast on", TRUE, kNoticeRed, RGB(0, 0, 0), kLargeTextContrast, kSystem},
};
}  // namespace

TEST(ReadableColours, OwnColourOnlyWhereItIsReadableAndNoHighContrastRuns) {
    for (const ColourCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ChooseTextColor(c.highContrast, c.own, kSystem, c.background, c.minimum));
    }
}

// The notice keeps its red on white window colour and each standard face
// (Windows Classic's grey included, where red reaches only 2.2:1) and takes
// the scheme's colours only under high contrast or on a dark scheme.
TEST(ReadableColours, TheNoticeKeepsItsRedOnEveryStandardScheme) {
    // An own background that no scheme uses, so the test tells whether back came from the control
    // or from the face.
    const COLORREF kOwnBack = RGB(1, 2, 3);
    const COLORREF kSchemeText = RGB(255, 255, 0);
    const struct {
        const char* scheme;
        BOOL highContrast;
        COLORREF window;
        COLORREF face;
        bool system;
    } cases[] = {
        {"Windows Classic", FALSE, RGB(255, 255, 255), RGB(192, 192, 192), false},
        {"Windows XP", FALSE, RGB(255, 255, 255), RGB(236, 233, 216), false},
        {"Windows 7", FALSE, RGB(255, 255, 255), RGB(240, 240, 240), false},
        {"Windows 10", FALSE, RGB(255, 255, 255), RGB(240, 240, 240), false},
        {"High Contrast Black", TRUE, RGB(0, 0, 0), RGB(0, 0, 0), true},
        {"High Contrast White", TRUE, RGB(255, 255, 255), RGB(255, 255, 255), true},
        {"dark window colour", FALSE, RGB(32, 32, 32), RGB(240, 240, 240), true},
        {"dark face", FALSE, RGB(255, 255, 255), RGB(45, 45, 48), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        // When system is chosen, the scheme's text and the face are painted. Otherwise the own red
        // and own background are painted, whatever the window colour.
        PaintColors chosen = ChooseStaticColors(c.highContrast, kNoticeRed, kOwnBack, c.window, kSchemeText, c.face);
        EXPECT_EQ(c.system, chosen.system);
        EXPECT_EQ(c.system ? kSchemeText : kNoticeRed, chosen.text);
        EXPECT_EQ(c.system ? c.face : kOwnBack, chosen.back);
    }
    // Red on the Classic grey is below the large-text minimum, yet the notice above kept its red
    // there. So ChooseStaticColors does not decide by this ratio against the face.
    EXPECT_LT(ContrastRatio(kNoticeRed, RGB(192, 192, 192)), kLargeTextContrast);
}

TEST(ReadableColours, ContrastRatiosAsWcagComputesThem) {
    // The ends of the range: black on white gives 21, and any colour on itself gives 1.
    EXPECT_NEAR(21.0, ContrastRatio(RGB(0, 0, 0), RGB(255, 255, 255)), 0.01);
    EXPECT_NEAR(1.0, ContrastRatio(RGB(120, 30, 200), RGB(120, 30, 200)), 0.001);
    // The link's blue on black, as measured on a dark scheme: 2.2 to 1.
    EXPECT_NEAR(2.2, ContrastRatio(kLinkBlue, RGB(0, 0, 0)), 0.05);
    // The ratio does not depend on which colour is the text and which the background.
    EXPECT_DOUBLE_EQ(ContrastRatio(kNoticeRed, RGB(0, 0, 0)), ContrastRatio(RGB(0, 0, 0), kNoticeRed));
}
