#include "controls/notes_view.h"

BEGIN_MESSAGE_MAP(CNotesView, CWnd)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CNotesView::PreSubclassWindow() { SendMessage(EM_SETREADONLY, TRUE); }

UINT CNotesView::OnGetDlgCode(const MSG* message) {
    UINT code = static_cast<UINT>(Default());
    // A multi-line edit asks for every key and for its text to be selected
    // when it is tabbed into; this one keeps only the arrows and characters.
    code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_HASSETSEL);
    return code | DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CNotesView::ScrollLines(int lines) { SendMessage(EM_LINESCROLL, 0, lines); }

void CNotesView::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    // The edit control limits every scroll to its text. The caret never
    // moves, so no key brings the view back to it.
    int allLines = static_cast<int>(SendMessage(EM_GETLINECOUNT));
    switch (key) {
    case VK_UP: SendMessage(EM_SCROLL, SB_LINEUP); return;
    case VK_DOWN: SendMessage(EM_SCROLL, SB_LINEDOWN); return;
    case VK_PRIOR: SendMessage(EM_SCROLL, SB_PAGEUP); return;
    case VK_NEXT: SendMessage(EM_SCROLL, SB_PAGEDOWN); return;
    case VK_LEFT: SendMessage(WM_HSCROLL, SB_LINELEFT); return;
    case VK_RIGHT: SendMessage(WM_HSCROLL, SB_LINERIGHT); return;
    // With or without Ctrl: a line of its own has no start or end to go to.
    case VK_HOME: ScrollLines(-allLines); return;
    case VK_END: ScrollLines(allLines); return;
    default: Default(); return;
    }
}
