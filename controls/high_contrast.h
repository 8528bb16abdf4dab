// Text colours that stay readable: under a high-contrast scheme, or where
// the user's colours leave a control's own colour unreadable on its
// background (a dark scheme, for example), the custom controls draw with
// the scheme's system colours instead of their own.
#pragma once
#include <windows.h>

// The high-contrast feature of the system is on.
BOOL IsHighContrastOn();

// The contrast ratio of two colours (1 to 21), as WCAG computes it from
// their relative luminance.
double ContrastRatio(COLORREF first, COLORREF second);

// own, unless highContrast is on or own reaches less than minimumRatio
// against background: then systemColor.
COLORREF ChooseTextColor(BOOL highContrast, COLORREF own, COLORREF systemColor, COLORREF background,
                         double minimumRatio);

// ChooseTextColor with the system's state: the high-contrast feature, the
// system colour of that index and the dialog background (COLOR_BTNFACE).
COLORREF ReadableTextColor(COLORREF own, int systemColorIndex, double minimumRatio);

// Whether text in white reads better on color than text in black: a dark
// window colour or button face, as dark schemes have.
bool IsDarkColor(COLORREF color);

// The colours the colour static paints in: its own text and background on
// every standard scheme (the Classic one included, whose grey face gives the
// notice's red less contrast than the other schemes), the scheme's text on
// the scheme's button face only under high contrast or where the window
// colour or the button face is dark.
struct PaintColors {
    COLORREF text;
    COLORREF back;
    bool system;  // the scheme's colours were chosen
};
PaintColors ChooseStaticColors(BOOL highContrast, COLORREF ownText, COLORREF ownBack, COLORREF windowColor,
                               COLORREF schemeText, COLORREF schemeFace);

// ChooseStaticColors with the system's state: the high-contrast feature,
// COLOR_WINDOW, COLOR_WINDOWTEXT and COLOR_BTNFACE.
PaintColors StaticPaintColors(COLORREF ownText, COLORREF ownBack);

// The least contrast of normal text and of large bold text.
constexpr double kNormalTextContrast = 4.5;
constexpr double kLargeTextContrast = 3.0;
