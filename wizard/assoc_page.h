// The associations page's list of file formats.
#pragma once
#include <windows.h>

class CWizPropertyPage;

// Colours of the list while it is disabled.
constexpr COLORREF kDisabledListBkColor = RGB(192, 192, 192);
constexpr COLORREF kDisabledListTextColor = RGB(255, 128, 0);

// Enables or disables the list with the colours, and the page's three
// selection buttons alike; nothing without a list.
void EnableAssocList(CWizPropertyPage* page, HWND list, BOOL enable, COLORREF bkColor,
                     COLORREF textColor);

// Inserts a row with the label, the description in column 1, and, when
// checked is TRUE, a checked box.
void InsertFormatRow(HWND list, const wchar_t* label, const wchar_t* description, BOOL checked,
                     int row);
