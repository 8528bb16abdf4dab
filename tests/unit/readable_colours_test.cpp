// When the custom controls give up their own text colour for the system's.
#include <gtest/gtest.h>

#include <windows.h>

#include "controls/high_contrast.h"

namespace {
const COLORREF kLinkBlue = RGB(0, 0, 238);
const COLORREF kNoticeRed = RGB(255, 0, 0);
const COLORREF kSystem = RGB(255, 255, 0);

struct ColourCase {
    const char* name;
    BOOL highContrast;
    COLORREF own;
    COLORREF background;
    double minimum;
    COLORREF expected;
};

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

TEST(ReadableColours, ContrastRatiosAsWcagComputesThem) {
    EXPECT_NEAR(21.0, ContrastRatio(RGB(0, 0, 0), RGB(255, 255, 255)), 0.01);
    EXPECT_NEAR(1.0, ContrastRatio(RGB(120, 30, 200), RGB(120, 30, 200)), 0.001);
    // The link's blue on black, as measured on a dark scheme: 2.2 to 1.
    EXPECT_NEAR(2.2, ContrastRatio(kLinkBlue, RGB(0, 0, 0)), 0.05);
    EXPECT_DOUBLE_EQ(ContrastRatio(kNoticeRed, RGB(0, 0, 0)), ContrastRatio(RGB(0, 0, 0), kNoticeRed));
}
