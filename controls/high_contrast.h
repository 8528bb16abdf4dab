// Whether the user runs a high-contrast colour scheme: the custom controls
// then draw with the scheme's system colours instead of their own.
#pragma once
#include <windows.h>

BOOL IsHighContrastOn();
