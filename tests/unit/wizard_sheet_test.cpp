// The real wizard sheet, run modally in this process and driven by its own
// button messages (PSM_PRESSBUTTON) from a thread timer inside its modal
// loop: the active page, the default button (DM_GETDEFID), the
// notifications that the pages get on a change of page, in order, and the
// choices that survive going back and forth.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "framework/comctl32_loader.h"
#include "res/dialog_ids.h"
#include "res/resource_ids.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"
#include "wizard/wizard_pages.h"

namespace {
constexpr UINT_PTR kTickMs = 100;
const wchar_t kTypedFolder[] = L"C:\\Glimmora Test";
const int kChosenRows[] = {0, 2, 30};
// A page whose window is being made has no position yet: it is the one
// shown once the step is over.
constexpr int kPageBeingMade = -2;

// One notification or message that a page got: the page's position and
// the code (PSN_*), or WM_INITDIALOG as the page is made.
struct PageMessage {
    int page;
    UINT code;
    bool operator==(const PageMessage& other) const { return page == other.page && code == other.code; }
};

std::string Describe(const std::vector<PageMessage>& messages) {
    std::string text;
    for (const PageMessage& m : messages) {
        const char* name = m.code == WM_INITDIALOG     ? "WM_INITDIALOG"
                           : m.code == PSN_SETACTIVE   ? "PSN_SETACTIVE"
                           : m.code == PSN_KILLACTIVE  ? "PSN_KILLACTIVE"
                           : m.code == PSN_WIZNEXT     ? "PSN_WIZNEXT"
                           : m.code == PSN_WIZBACK     ? "PSN_WIZBACK"
                           : m.code == PSN_QUERYCANCEL ? "PSN_QUERYCANCEL"
                                                       : "other";
        text += std::to_string(m.page) + ":" + name + " ";
    }
    return text;
}

// What a step saw.
struct Seen {
    int page = -1;
    int defaultId = 0;
    std::vector<PageMessage> messages;
};

struct SheetRun {
    CWizPropertySheet* sheet;
    int step;
    bool recording;
    std::vector<PageMessage> messages;
    int leaveQuestions;
    Seen afterStart, afterNext, afterBack;
    std::wstring folderLine, folderLineAgain, folderField;
    int rowsAfterReturn[3];
    UINT writeAssocAfterReturn;
    BOOL listEnabledAfterReturn;
    UINT inTargetAfterReturn, inAppDataAfterReturn;
    bool done;
};
SheetRun* g_run = nullptr;
HHOOK g_hook = nullptr;

int PageOf(HWND window) {
    for (int i = 0; i < g_run->sheet->GetPageCount(); ++i) {
        CPropertyPage* page = g_run->sheet->GetPage(i);
        if (page && page->m_hWnd == window) return i;
    }
    return -1;
}

// Records the notifications and creations of the pages.
LRESULT CALLBACK RecordMessages(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && g_run) {
        if (g_run->recording) {
            int page = PageOf(sent->hwnd);
            if (page >= 0 && sent->message == WM_NOTIFY) {
                const NMHDR* header = reinterpret_cast<const NMHDR*>(sent->lParam);
                UINT notification = header->code;
                if (notification == PSN_SETACTIVE || notification == PSN_KILLACTIVE ||
                    notification == PSN_WIZNEXT || notification == PSN_WIZBACK ||
                    notification == PSN_QUERYCANCEL)
                    g_run->messages.push_back({page, notification});
            }
            if (sent->message == WM_INITDIALOG && GetParent(sent->hwnd) == g_run->sheet->m_hWnd)
                g_run->messages.push_back({kPageBeingMade, WM_INITDIALOG});
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

HWND Sheet() { return g_run->sheet->m_hWnd; }
HWND Page(int index) { return g_run->sheet->GetPage(index)->m_hWnd; }

void Press(int button) { PostMessageW(Sheet(), PSM_PRESSBUTTON, button, 0); }

void Click(HWND page, int id) { SendMessageW(GetDlgItem(page, id), BM_CLICK, 0, 0); }

std::wstring Text(HWND page, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(page, id, text, 512);
    return text;
}

int DefaultId() {
    LRESULT id = SendMessageW(Sheet(), DM_GETDEFID, 0, 0);
    return HIWORD(id) == DC_HASDEFID ? LOWORD(id) : 0;
}

Seen Look() {
    Seen seen;
    seen.page = g_run->sheet->GetActiveIndex();
    seen.defaultId = DefaultId();
    seen.messages = g_run->messages;
    // A page made during the step: its position is the one now shown.
    for (PageMessage& m : seen.messages)
        if (m.page == kPageBeingMade) m.page = seen.page;
    g_run->messages.clear();
    return seen;
}

void SetRowChecked(HWND list, int row) {
    LVITEMW item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

int RowImage(HWND list, int row) {
    return static_cast<int>((SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12);
}

bool AnswerLeaveQuestion() {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", g_run->sheet->m_title)) != nullptr)
        if (box != Sheet() && GetDlgItem(box, IDYES)) break;
    if (!box) return false;
    ++g_run->leaveQuestions;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
    return true;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    SheetRun& run = *g_run;
    if (!Sheet() || !IsWindowVisible(Sheet())) return;
    switch (run.step) {
    case 0:
        run.messages.clear();
        run.afterStart = Look();
        SetDlgItemTextW(Page(0), IDC_TARGET_FOLDER, kTypedFolder);
        run.recording = true;
        Press(PSBTN_NEXT);
        break;
    case 1:
        run.afterNext = Look();
        Press(PSBTN_BACK);
        break;
    case 2:
        run.afterBack = Look();
        run.recording = false;
        Press(PSBTN_NEXT);
        break;
    case 3:
    case 4:
        Press(PSBTN_NEXT);
        break;
    case 5:
        // The ready page: the folder as typed; the settings go to the
        // target folder instead of the suggested one.
        run.folderLine = Text(Page(3), IDC_FOLDER_LINE);
        Click(Page(3), IDC_INI_IN_TARGET);
        Press(PSBTN_BACK);
        break;
    case 6: {
        // The associations page: the list switched on, three rows chosen.
        Click(Page(2), IDC_WRITE_ASSOC);
        HWND list = GetDlgItem(Page(2), IDC_ASSOC_LIST);
        for (int row : kChosenRows) SetRowChecked(list, row);
        Press(PSBTN_BACK);
        break;
    }
    case 7:
        Press(PSBTN_NEXT);
        break;
    case 8: {
        HWND list = GetDlgItem(Page(2), IDC_ASSOC_LIST);
        for (int i = 0; i < 3; ++i) run.rowsAfterReturn[i] = RowImage(list, kChosenRows[i]);
        run.writeAssocAfterReturn = IsDlgButtonChecked(Page(2), IDC_WRITE_ASSOC);
        run.listEnabledAfterReturn = IsWindowEnabled(list);
        Press(PSBTN_NEXT);
        break;
    }
    case 9:
        run.inTargetAfterReturn = IsDlgButtonChecked(Page(3), IDC_INI_IN_TARGET);
        run.inAppDataAfterReturn = IsDlgButtonChecked(Page(3), IDC_INI_IN_APPDATA);
        run.folderLineAgain = Text(Page(3), IDC_FOLDER_LINE);
        Press(PSBTN_BACK);
        break;
    case 10:
    case 11:
        Press(PSBTN_BACK);
        break;
    case 12:
        run.folderField = Text(Page(0), IDC_TARGET_FOLDER);
        run.done = true;
        // The Cancel button, as a click or Escape sends it.
        PostMessageW(Sheet(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(Sheet(), IDCANCEL)));
        break;
    default:
        AnswerLeaveQuestion();
        break;
    }
    ++run.step;
}

class WizardSheetTest : public testing::Test {
protected:
    void Drive() {
        ASSERT_TRUE(LoadedInitCommonControlsEx(0xFF));
        CWizPropertySheet sheet(L"Glimmora Setup", nullptr, 0);
        LOGFONTW heading = {};
        heading.lfHeight = 18;
        heading.lfWeight = FW_BOLD;
        lstrcpyW(heading.lfFaceName, L"Arial");
        sheet.m_headingFont.CreateFontIndirect(&heading);
        // The pages as start-up makes them.
        CWizPropertyPage pages[kWizardPageCount];
        for (int i = 0; i < kWizardPageCount; ++i) {
            pages[i].Construct(kWizardPages[i].templateId, 0);
            sheet.AddWizardPage(&pages[i]);
        }
        run_.sheet = &sheet;
        g_run = &run_;
        g_hook = SetWindowsHookExW(WH_CALLWNDPROC, &RecordMessages, nullptr, GetCurrentThreadId());
        UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, &Tick);
        ASSERT_NE(0u, timer);
        sheet.DoModal();
        KillTimer(nullptr, timer);
        UnhookWindowsHookEx(g_hook);
        g_run = nullptr;
    }
    SheetRun run_ = {};
};

TEST_F(WizardSheetTest, PageChangesDefaultButtonAndChoicesThatSurviveBackAndNext) {
    Drive();
    ASSERT_TRUE(run_.done) << "the sheet ended early, at step " << run_.step;

    // Next is the button that Enter presses, on the first page and after
    // each change of page.
    EXPECT_EQ(0, run_.afterStart.page);
    EXPECT_EQ(ID_WIZNEXT, run_.afterStart.defaultId);
    EXPECT_EQ(1, run_.afterNext.page);
    EXPECT_EQ(ID_WIZNEXT, run_.afterNext.defaultId);
    EXPECT_EQ(0, run_.afterBack.page);
    EXPECT_EQ(ID_WIZNEXT, run_.afterBack.defaultId);

    // Next: the page's Next runs first (it may keep the page), then the
    // page is left and writes its choices back; the new page is made and
    // shown.
    const std::vector<PageMessage> next = {
        {0, PSN_WIZNEXT}, {0, PSN_KILLACTIVE}, {1, WM_INITDIALOG}, {1, PSN_SETACTIVE}};
    EXPECT_EQ(next, run_.afterNext.messages) << Describe(run_.afterNext.messages);
    // Back: the page's Back, then it is left; the earlier page is shown
    // again, not made anew.
    const std::vector<PageMessage> back = {{1, PSN_WIZBACK}, {1, PSN_KILLACTIVE}, {0, PSN_SETACTIVE}};
    EXPECT_EQ(back, run_.afterBack.messages) << Describe(run_.afterBack.messages);

    // The choices of the pages survive Back and Next.
    EXPECT_EQ(std::wstring(L"Zielverzeichnis: ") + kTypedFolder, run_.folderLine);
    EXPECT_EQ(run_.folderLine, run_.folderLineAgain);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), run_.writeAssocAfterReturn);
    EXPECT_TRUE(run_.listEnabledAfterReturn);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(2, run_.rowsAfterReturn[i]) << "row " << kChosenRows[i];
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), run_.inTargetAfterReturn);
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), run_.inAppDataAfterReturn);
    EXPECT_EQ(kTypedFolder, run_.folderField);

    // Cancel asks once, and yes ends the wizard.
    EXPECT_EQ(1, run_.leaveQuestions);
}
}  // namespace
