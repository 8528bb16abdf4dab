/*
 * Computes WCAG relative luminance and contrast ratio and uses them, together with the
 * high-contrast setting and the system colours, to decide whether controls paint in their own
 * colours or the scheme's. Each Choose function takes the system state as arguments, and each
 * wrapper reads that state from the system.
 */
#include "controls/high_contrast.h"

#include <math.h>

namespace {
double Channel(BYTE value) {
    double c = value / 255.0;
    // Makes an sRGB channel linear: 0 gives 0 and 255 gives 1.
    return c <= 0.03928 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF color) {
    return 0.2126 * Channel(GetRValue(color)) + 0.7152 * Channel(GetGValue(color)) +
           0.0722 * Channel(GetBValue(color));
}
}  // namespace

BOOL IsHighContrastOn() {
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof(contrast);
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)) return FALSE;
    return (contrast.dwFlags & HCF_HIGHCONTRASTON) ? TRUE : FALSE;
}

double ContrastRatio(COLORREF first, COLORREF second) {
    double a = Luminance(first), b = Luminance(second);
    if (a < b) {
        double swap = a;
        a = b;
        b = swap;
    }
    // Brighter over darker: white and black give 1.05 / 0.05 = 21, and two equal colours give 1.
    return (a + 0.05) / (b + 0.05);
}

COLORREF ChooseTextColor(BOOL highContrast, COLORREF own, COLORREF systemColor, COLORREF background,
                         double minimumRatio) {
    if (highContrast || ContrastRatio(own, background) < minimumRatio) return systemColor;
    return own;
}

COLORREF ReadableTextColor(COLORREF own, int systemColorIndex, double minimumRatio) {
    return ChooseTextColor(IsHighContrastOn(), own, GetSysColor(systemColorIndex),
                           GetSysColor(COLOR_BTNFACE), minimumRatio);
}

bool IsDarkColor(COLORREF color) {
    // A colour is dark when its luminance is below about 0.18. Mid grey RGB(128,128,128) has about
    // 0.22, which gives about 3.9 against white and 5.3 against black, so it is not dark.
    return ContrastRatio(color, RGB(255, 255, 255)) > ContrastRatio(color, RGB(0, 0, 0));
}

PaintColors ChooseStaticColors(BOOL highContrast, COLORREF ownText, COLORREF ownBack, COLORREF windowColor,
                               COLORREF schemeText, COLORREF schemeFace) {
    if (highContrast || IsDarkColor(windowColor) || IsDarkColor(schemeFace)) return {schemeText, schemeFace, true};
    return {ownText, ownBack, false};
}

PaintColors StaticPaintColors(COLORREF ownText, COLORREF ownBack) {
    return ChooseStaticColors(IsHighContrastOn(), ownText, ownBack, GetSysColor(COLOR_WINDOW),
                              GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE));
}
