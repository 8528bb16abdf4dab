// The setup's wizard sheet as the helpers that drive and read it find it.
#pragma once
#include <windows.h>

// The sheet's caption, which its message boxes share.
constexpr wchar_t kSheetTitle[] = L"Glimmora 32-bit Setup";
// The sheet's own buttons: the wizard ids of the common controls' property
// sheet, and Cancel.
constexpr int kBackButton = 0x3023;
constexpr int kNextButton = 0x3024;
constexpr int kSheetButtons[] = {kBackButton, kNextButton, IDCANCEL};
// The text control of a message box.
constexpr int kMessageBoxText = 0xFFFF;
