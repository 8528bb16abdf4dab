// The wizard at the scale of its monitor: which DPI a window has, which logo
// bitmap belongs to a DPI, and the pieces that move a dialog from one DPI to
// another (control rectangles, fonts), for WM_DPICHANGED and for pages made
// after a change.
#pragma once
#include <windows.h>

// The DPI of the window's monitor where the system tells it per window
// (Windows 10 1607 and later), else the LOGPIXELSX of the screen.
int DialogDpi(HWND window);

// Switches off the system's own rescaling of the dialog on a DPI change
// (Windows 10 1703 and later): the wizard rescales itself, the same way on
// every Windows version.
void KeepDialogScaleToOwner(HWND dialog);

// The logo bitmap drawn for the DPI: 200 % from 192 DPI, 150 % from 144,
// else 100 %.
UINT LogoBitmapIdForDpi(int dpi);

// A font of the description with its height and width scaled from one DPI
// to the other; null when it cannot be made. The caller owns the result.
HFONT ScaledFont(const LOGFONTW& description, int fromDpi, int toDpi);
// The same for a copy of the font; null when there is no font.
HFONT ScaledFont(HFONT font, int fromDpi, int toDpi);

// Moves and sizes every child window of parent by toDpi / fromDpi in the
// parent's client coordinates.
void ScaleChildRects(HWND parent, int fromDpi, int toDpi);

// TRUE for an image static (SS_BITMAP), as the pages' logo is.
BOOL IsBitmapStatic(HWND window);
