// The toolbar skin that a first installation writes into the viewer's
// settings: the larger the screen or its scale, the larger the buttons.
#pragma once

struct ToolbarSkin {
    const wchar_t* Skin;  // file in the payload's "Toolbars" folder
    const wchar_t* Size;  // its button size, as written into the settings
};

// The skin of a screen of ordinary size and scale, also the default that the
// settings beside the program get in an application-folder layout.
extern const ToolbarSkin kDefaultToolbarSkin;

// The skin that fits a screen: screenHeight is the full-screen client height,
// logPixels the display's horizontal DPI (96 when unknown).
ToolbarSkin SkinForScreen(int screenHeight, int logPixels);

// The skin for the primary display of this machine.
ToolbarSkin ChooseToolbarSkin();
