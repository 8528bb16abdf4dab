#include "controls/high_contrast.h"

BOOL IsHighContrastOn() {
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof(contrast);
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)) return FALSE;
    return (contrast.dwFlags & HCF_HIGHCONTRASTON) ? TRUE : FALSE;
}
