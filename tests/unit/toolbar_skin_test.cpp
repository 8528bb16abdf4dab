/*
 * Checks which toolbar skin and icon size SkinForScreen picks from a screen height and a DPI. The
 * cases sit on both sides of each bound. At 96 DPI a height of 767 gives 16, 768 to 1200 give 24,
 * 1201 to 1599 give 32, and 1600 gives 48. At height 1040, a DPI of 143 still gives 24, 144 gives
 * 32 and 164 gives 48.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/toolbar_skin.h"

namespace {
TEST(SkinForScreen, BoundsOfHeightAndDpi) {
    const struct {
        int height, dpi;
        const wchar_t* skin;
        const wchar_t* size;
    } cases[] = {
        {1040, 96, L"Cobalt_24.png", L"24"},
        {768, 96, L"Cobalt_24.png", L"24"},
        {767, 96, L"Basalt_16.png", L"16"},
        {1200, 96, L"Cobalt_24.png", L"24"},
        {1201, 96, L"gnome-colors-wise_32.png", L"32"},
        {1599, 96, L"gnome-colors-wise_32.png", L"32"},
        {1600, 96, L"gnome-colors-human_48.png", L"48"},
        {1040, 120, L"Cobalt_24.png", L"24"},             // 125 %
        {700, 120, L"Basalt_16.png", L"16"},
        {1040, 144, L"gnome-colors-wise_32.png", L"32"},  // 150 %
        {700, 144, L"gnome-colors-wise_32.png", L"32"},
        {1599, 144, L"gnome-colors-wise_32.png", L"32"},
        {1600, 144, L"gnome-colors-human_48.png", L"48"},
        {1040, 163, L"gnome-colors-wise_32.png", L"32"},  // 169 %
        {1040, 164, L"gnome-colors-human_48.png", L"48"}, // 170 %
        {700, 168, L"gnome-colors-human_48.png", L"48"},  // 175 %
        {1040, 143, L"Cobalt_24.png", L"24"},             // 148 %
    };
    // A failing case is labelled with its height and DPI, so one run reports every wrong row, not
    // just the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " pixels at " + std::to_string(c.dpi) + " DPI");
        ToolbarSkin skin = SkinForScreen(c.height, c.dpi);
        EXPECT_STREQ(c.skin, skin.Skin);
        EXPECT_STREQ(c.size, skin.Size);
    }
}
}  // namespace
