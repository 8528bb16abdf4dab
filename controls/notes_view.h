// A read-only multi-line edit control that holds text to be read, not
// edited: the keyboard scrolls its view (arrow keys a line or a column,
// Page Up/Down a page, Home/End and Ctrl+Home/End to the top or the end)
// instead of moving a caret through it, tabbing into it selects nothing, and
// Tab, Enter and Escape stay with the dialog, which moves on, presses its
// default button or cancels as on any other control.
#pragma once
#include <windows.h>

#include "framework/wnd.h"

class CNotesView : public CWnd {
public:
    CNotesView() = default;

protected:
    // Makes the bound edit control read-only.
    void PreSubclassWindow() override;
    UINT OnGetDlgCode(const MSG* message);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);

    DECLARE_MESSAGE_MAP()

private:
    void ScrollLines(int lines);
};
