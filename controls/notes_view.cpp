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
    bool control = GetKeyState(VK_CONTROL) < 0;
    // The edit control limits every scroll to its text.
    int allLines = static_cast<int>(SendMessage(EM_GETLINECOUNT));
    switch (key) {
    case VK_UP: SendMessage(EM_SCROLL, SB_LINEUP); return;
    case VK_DOWN: SendMessage(EM_SCROLL, SB_LINEDOWN); return;
    case VK_PRIOR: SendMessage(EM_SCROLL, SB_PAGEUP); return;
    case VK_NEXT: SendMessage(EM_SCROLL, SB_PAGEDOWN); return;
    case VK_HOME:
        if (control) {
            ScrollLines(-allLines);
            return;
        }
        break;
    case VK_END:
        if (control) {
            ScrollLines(allLines);
            return;
        }
        break;
    default: break;
    }
    Default();
}
