#include "settings/toolbar_skin.h"

#include <windows.h>

namespace {
// The display's DPI at a scale of 100 per cent.
constexpr int kBaseLogPixels = 96;

// The bounds of the skins, tested from the largest down. Heights are the
// full-screen client height in pixels, scales the DPI in per cent of
// kBaseLogPixels.
constexpr int kLargeSkinMinHeight = 1600;     // 1600 itself included
constexpr int kLargeSkinMinScale = 170;
constexpr int kMediumSkinHeightAbove = 1200;  // 1200 itself excluded
constexpr int kMediumSkinMinScale = 150;
constexpr int kSmallSkinHeightBelow = 768;

const ToolbarSkin kLargeSkin = {L"gnome-colors-human_48.png", L"48"};
const ToolbarSkin kMediumSkin = {L"gnome-colors-wise_32.png", L"32"};
const ToolbarSkin kSmallSkin = {L"Basalt_16.png", L"16"};
}  // namespace

const ToolbarSkin kDefaultToolbarSkin = {L"Cobalt_24.png", L"24"};

ToolbarSkin SkinForScreen(int screenHeight, int logPixels) {
    int scale = logPixels * 100 / kBaseLogPixels;  // truncated: 175 at 168 DPI
    if (screenHeight >= kLargeSkinMinHeight || scale >= kLargeSkinMinScale) return kLargeSkin;
    if (screenHeight > kMediumSkinHeightAbove || scale >= kMediumSkinMinScale) return kMediumSkin;
    if (screenHeight < kSmallSkinHeightBelow) return kSmallSkin;
    return kDefaultToolbarSkin;
}

ToolbarSkin ChooseToolbarSkin() {
    int logPixels = kBaseLogPixels;
    if (HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr)) {
        logPixels = GetDeviceCaps(display, LOGPIXELSX);
        DeleteDC(display);
    }
    return SkinForScreen(GetSystemMetrics(SM_CYFULLSCREEN), logPixels);
}
