// The real wizard sheet, run modally in this process, moved to a monitor of
// twice its scale and back (WM_DPICHANGED, as Windows sends it): the heading,
// dialog and link fonts, the notice's font, the logo and the layout follow,
// on the pages made before the change and on those made after it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "framework/comctl32_loader.h"
#include "framework/wnd.h"
#include "res/dialog_ids.h"
#include "wizard/wiz_property_page.h"
#include "wizard/wiz_property_sheet.h"
#include "wizard/wizard_pages.h"

namespace {
constexpr UINT_PTR kTickMs = 100;

int FontHeight(HFONT font) {
    LOGFONTW description = {};
    if (!font || !GetObjectW(font, sizeof(description), &description)) return 0;
    return description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
}

int ControlFontHeight(HWND page, int id) {
    return FontHeight(reinterpret_cast<HFONT>(SendDlgItemMessageW(page, id, WM_GETFONT, 0, 0)));
}

bool ControlFontUnderlined(HWND page, int id) {
    LOGFONTW description = {};
    GetObjectW(reinterpret_cast<HFONT>(SendDlgItemMessageW(page, id, WM_GETFONT, 0, 0)),
               sizeof(description), &description);
    return description.lfUnderline != 0;
}

SIZE Size(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The logo of the page: the size of the bitmap its image static shows.
SIZE LogoSize(HWND page) {
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP) continue;
        BITMAP bitmap = {};
        HBITMAP image = reinterpret_cast<HBITMAP>(SendMessageW(child, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if (!image || !GetObjectW(image, sizeof(bitmap), &bitmap)) return {0, 0};
        return {bitmap.bmWidth, bitmap.bmHeight};
    }
    return {0, 0};
}

// What one page looks like at one scale.
struct Look {
    int heading;      // heading font height
    int text;         // dialog font height of a plain text
    int link;         // the licence link's font height (welcome page)
    bool underlined;  // the link's font is underlined
    SIZE logo;
    SIZE button;      // a push button of the page
};

// The steps the test runs from a thread timer inside the sheet's modal loop.
struct ScaleRun {
    CWizPropertySheet* sheet;
    int dpi;
    int step;
    Look welcome96, welcome2x, ready2x, welcomeBack;
    int sheetDpi2x, sheetDpiBack;
    int noticeHeight2x;
    RECT suggested, taken;  // the rectangle offered with the change and the sheet's then
    bool done;
};
ScaleRun* g_run = nullptr;

HWND Page(int index) {
    CPropertyPage* page = g_run->sheet->GetPage(index);
    return page ? page->m_hWnd : nullptr;
}

Look LookOf(HWND page, int heading, int text, int button) {
    Look look = {};
    look.heading = ControlFontHeight(page, heading);
    look.text = ControlFontHeight(page, text);
    look.link = ControlFontHeight(page, IDC_EULA_LINK);
    look.underlined = ControlFontUnderlined(page, IDC_EULA_LINK);
    look.logo = LogoSize(page);
    look.button = button ? Size(GetDlgItem(page, button)) : SIZE{0, 0};
    return look;
}

// WM_DPICHANGED with the rectangle the system suggests (null: none).
void ChangeDpi(int dpi, const RECT* suggested = nullptr) {
    SendMessageW(g_run->sheet->m_hWnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(suggested));
}

// The leave question of the sheet, answered Yes.
bool AnswerLeaveQuestion() {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", g_run->sheet->m_title)) != nullptr)
        if (box != g_run->sheet->m_hWnd && GetDlgItem(box, IDYES)) break;
    if (!box) return false;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
    return true;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ScaleRun& run = *g_run;
    HWND sheet = run.sheet->m_hWnd;
    if (!sheet || !IsWindowVisible(sheet)) return;
    switch (run.step) {
    case 0:
        run.welcome96 = LookOf(Page(0), IDC_WELCOME_HEADING, IDC_WELCOME_TEXT, IDC_BROWSE_FOLDER);
        GetWindowRect(sheet, &run.suggested);
        OffsetRect(&run.suggested, 7, 5);
        run.suggested.right += run.suggested.right - run.suggested.left;
        run.suggested.bottom += run.suggested.bottom - run.suggested.top;
        ChangeDpi(2 * run.dpi, &run.suggested);
        GetWindowRect(sheet, &run.taken);
        run.sheetDpi2x = run.sheet->GetDpi();
        run.welcome2x = LookOf(Page(0), IDC_WELCOME_HEADING, IDC_WELCOME_TEXT, IDC_BROWSE_FOLDER);
        break;
    case 1:
    case 2:
    case 3:
        // To the ready page, which is made only now, at the new scale.
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        break;
    case 4:
        run.ready2x = LookOf(Page(3), IDC_READY_HEADING, IDC_FOLDER_LINE, 0);
        run.noticeHeight2x =
            FontHeight(static_cast<CWizPropertyPage*>(run.sheet->GetPage(3))->m_installingLabel.m_textFont);
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_BACK, 0);
        break;
    case 5:
    case 6:
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_BACK, 0);
        break;
    case 7:
        ChangeDpi(run.dpi);
        run.sheetDpiBack = run.sheet->GetDpi();
        run.welcomeBack = LookOf(Page(0), IDC_WELCOME_HEADING, IDC_WELCOME_TEXT, IDC_BROWSE_FOLDER);
        run.done = true;
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        break;
    default:
        // The sheet may ask before it ends.
        AnswerLeaveQuestion();
        break;
    }
    ++run.step;
}
}  // namespace

TEST(WizardScale, FontsLogoAndLayoutFollowAChangeOfDpi) {
    ASSERT_TRUE(LoadedInitCommonControlsEx(0xFF));
    CWizPropertySheet sheet(L"Glimmora Setup", nullptr, 0);
    int dpi = WindowDpi(nullptr);
    LOGFONTW heading = {};
    heading.lfHeight = MulDiv(18, dpi, 96);
    heading.lfWeight = FW_BOLD;
    lstrcpyW(heading.lfFaceName, L"Arial");
    sheet.m_headingFont.CreateFontIndirect(&heading);
    // The pages as start-up makes them.
    CWizPropertyPage pages[kWizardPageCount];
    for (int i = 0; i < kWizardPageCount; ++i) {
        pages[i].Construct(kWizardPages[i].templateId, 0);
        sheet.AddWizardPage(&pages[i]);
    }
    ScaleRun run = {};
    run.sheet = &sheet;
    run.dpi = dpi;
    g_run = &run;
    UINT_PTR timer = SetTimer(nullptr, 0, kTickMs, &Tick);
    ASSERT_NE(0u, timer);
    sheet.DoModal();
    KillTimer(nullptr, timer);
    g_run = nullptr;
    ASSERT_TRUE(run.done) << "the sheet ended early, at step " << run.step;

    const Look& before = run.welcome96;
    const Look& after = run.welcome2x;
    EXPECT_EQ(2 * dpi, run.sheetDpi2x);
    // The sheet takes the rectangle that comes with the change.
    EXPECT_TRUE(EqualRect(&run.suggested, &run.taken));
    EXPECT_EQ(dpi, run.sheetDpiBack);
    // Fonts: twice as high (a pixel of rounding), the link still underlined.
    EXPECT_NEAR(2 * before.heading, after.heading, 1);
    EXPECT_NEAR(2 * before.text, after.text, 1);
    EXPECT_NEAR(2 * before.link, after.link, 1);
    EXPECT_TRUE(before.underlined);
    EXPECT_TRUE(after.underlined);
    // The logo drawn for the scale, not the 100 % one.
    SIZE logo = dpi >= 192 ? SIZE{176, 62} : dpi >= 144 ? SIZE{132, 47} : SIZE{88, 31};
    SIZE logo2x = 2 * dpi >= 192 ? SIZE{176, 62} : SIZE{132, 47};
    EXPECT_EQ(logo.cx, before.logo.cx);
    EXPECT_EQ(logo.cy, before.logo.cy);
    EXPECT_EQ(logo2x.cx, after.logo.cx);
    EXPECT_EQ(logo2x.cy, after.logo.cy);
    // Layout: a push button twice as large.
    EXPECT_NEAR(2 * before.button.cx, after.button.cx, 2);
    EXPECT_NEAR(2 * before.button.cy, after.button.cy, 2);
    // The ready page, made after the change: its fonts, logo and notice.
    EXPECT_NEAR(2 * before.heading, run.ready2x.heading, 1);
    EXPECT_NEAR(2 * before.text, run.ready2x.text, 1);
    EXPECT_EQ(logo2x.cx, run.ready2x.logo.cx);
    EXPECT_EQ(MulDiv(18, 2 * dpi, 96), run.noticeHeight2x);
    // Back at the first scale: everything as it was.
    EXPECT_NEAR(before.heading, run.welcomeBack.heading, 1);
    EXPECT_NEAR(before.text, run.welcomeBack.text, 1);
    EXPECT_NEAR(before.link, run.welcomeBack.link, 1);
    EXPECT_EQ(before.logo.cx, run.welcomeBack.logo.cx);
    EXPECT_NEAR(before.button.cx, run.welcomeBack.button.cx, 2);
}
