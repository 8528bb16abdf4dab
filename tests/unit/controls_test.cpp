// The hyperlink and colour static controls on real windows: what they
// answer their parent, how they size and paint themselves, and which fonts
// they build.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

#include <windows.h>

#include "controls/color_static.h"
#include "controls/htm_browser.h"
#include "controls/hyperlink.h"
#include "controls/notes_view.h"
#include "framework/wnd.h"
#include "guarded_buffer.h"
#include "temp_folder.h"

namespace {
const wchar_t kParentClass[] = L"GlimmoraControlTestParent";
// Every static made here gets this id, and the WM_COMMAND tests pass it in MAKEWPARAM, so the
// reflected notification matches the child.
constexpr int kLinkId = 1045;

// Reads back the LOGFONTW a font was created from; if GetObjectW fails, the zeroed description is
// returned.
LOGFONTW FontOf(HFONT font) {
    LOGFONTW description = {};
    GetObjectW(font, sizeof(description), &description);
    return description;
}

RECT RectInParent(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    // Passing the RECT as two POINTs converts both corners from screen to parent client
    // coordinates in one call.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Processes this thread's messages for a while.
void Pump(DWORD milliseconds) {
    DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps around.
    while (GetTickCount() - start < milliseconds) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The short sleep lets timer and posted messages arrive between polls without spinning the
        // processor.
        Sleep(10);
    }
}

// Processes this thread's messages for a while, keyboard messages through
// the dialog manager of dialog, as a dialog's message loop does.
void PumpDialog(HWND dialog, DWORD milliseconds) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessageW handles Tab, Enter, Escape and arrows for the dialog and swallows
            // them; only what it leaves is translated and dispatched.
            if (IsDialogMessageW(dialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// Posts a key press (down and up) to the window, as the keyboard would.
void PostKey(HWND window, UINT key) {
    // lParam 1 is a repeat count of one. For the key-up, bits 30 and 31 mark the key as previously
    // down and now being released.
    PostMessageW(window, WM_KEYDOWN, key, 0x00000001);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// What the control asks of the dialog manager for a key press.
UINT DialogCodeFor(HWND control, UINT key) {
    MSG msg = {};
    msg.hwnd = control;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    // The dialog manager passes the MSG of the key in lParam, so a control that answers per key
    // gives the answer for this particular key.
    return static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg)));
}

// A visible parent window bound to a plain CWnd, which hands notifications
// and WM_CTLCOLOR* of its children back to them, as a dialog page does.
class ControlTest : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kParentClass;
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        RegisterClassW(&windowClass);  // fails harmlessly when already registered
        parent_ = CreateWindowExW(0, kParentClass, L"control test", WS_POPUP | WS_VISIBLE, 700, 560,
                                  420, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(parent_ != nullptr) << "no window: is there a display?";
        ASSERT_TRUE(parentObject_.SubclassWindow(parent_));
        // A height of -13 asks for a 13-pixel character height; the colour static test later
        // expects exactly this lfHeight back.
        font_ = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    }
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
        DeleteObject(font_);
    }

    // withFont false skips WM_SETFONT, so the control's WM_GETFONT stays 0 and it falls back to
    // the system font.
    HWND MakeStatic(const wchar_t* text, DWORD style, int x, int y, int width, int height,
                    bool withFont = true) {
        HWND control = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                                       height, parent_, reinterpret_cast<HMENU>(kLinkId),
                                       GetModuleHandleW(nullptr), nullptr);
        if (withFont) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return control;
    }

    // What the parent answers for the control when it is drawn.
    struct Drawing {
        LRESULT brush;
        COLORREF text;
        int backgroundMode;
    };
    // Sends WM_CTLCOLORSTATIC on a memory DC, as a static does before painting. Afterwards it
    // reads what the parent's handler returned as brush and what it set on the DC as text colour
    // and background mode.
    Drawing AskParent(HWND control) {
        HDC dc = CreateCompatibleDC(nullptr);
        Drawing drawing = {};
        drawing.brush = SendMessageW(parent_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(control));
        drawing.text = GetTextColor(dc);
        drawing.backgroundMode = GetBkMode(dc);
        DeleteDC(dc);
        return drawing;
    }

    HWND parent_ = nullptr;
    CWnd parentObject_;
    HFONT font_ = nullptr;
};

TEST_F(ControlTest, HyperlinkColoursFollowHoverAndItsFontFollowsTheUnderlineMode) {
    HWND control = MakeStatic(L"Glimmora EULA", SS_LEFT, 10, 10, 150, 20);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(control));
    // Binding must add SS_NOTIFY; without it a static sends no STN_CLICKED, and clicks would never
    // reach the link.
    EXPECT_TRUE(GetWindowLongPtrW(control, GWL_STYLE) & SS_NOTIFY);

    Drawing idle = AskParent(control);
    // Idle state: a null brush and transparent mode let the parent's background show through
    // behind blue text.
    EXPECT_EQ(reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)), idle.brush);
    EXPECT_EQ(RGB(0, 0, 238), idle.text);
    EXPECT_EQ(TRANSPARENT, idle.backgroundMode);
    EXPECT_FALSE(FontOf(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))).lfUnderline);

    // Mode -1: the pointer over the text underlines it and turns it red.
    SetCursorPos(720, 575);
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(RGB(255, 0, 0), AskParent(control).text);
    EXPECT_TRUE(FontOf(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))).lfUnderline);

    // The hover timer notices the pointer outside and undoes both.
    SetCursorPos(5, 1000);
    // Moves the real cursor far away and pumps long enough for the hover timer to fire and see it
    // outside.
    Pump(400);
    EXPECT_EQ(RGB(0, 0, 238), AskParent(control).text);
    EXPECT_FALSE(FontOf(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))).lfUnderline);

    // Mode 1 underlines for good, also after the pointer left; 0 never.
    link.SetUnderlineMode(1);
    EXPECT_TRUE(FontOf(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))).lfUnderline);
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    Pump(400);
    EXPECT_TRUE(FontOf(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))).lfUnderline);
    // In mode 0 even a mouse move over the text leaves the font without underline.
    link.SetUnderlineMode(0);
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(FontOf(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))).lfUnderline);
    Pump(400);
}

TEST_F(ControlTest, HyperlinkBindingFillsAnEmptyTextOrAnEmptyUrl) {
    CHyperLink fromText;
    fromText.SetUnderlineMode(1);  // set before binding: does not survive it
    ASSERT_TRUE(fromText.SubclassWindow(MakeStatic(L"https://a.example/", SS_LEFT, 10, 10, 150, 20)));
    EXPECT_STREQ(L"https://a.example/", fromText.m_url);
    // -1, the hover mode, is what binding sets regardless of the earlier SetUnderlineMode call.
    EXPECT_EQ(-1, fromText.m_underlineMode);

    CHyperLink fromUrl;
    fromUrl.SetUrl(L"https://b.example/");
    HWND empty = MakeStatic(L"", SS_LEFT, 10, 40, 150, 20);
    ASSERT_TRUE(fromUrl.SubclassWindow(empty));
    wchar_t text[64] = {};
    GetWindowTextW(empty, text, 64);
    // The URL set before binding becomes the window text when the static was created empty.
    EXPECT_STREQ(L"https://b.example/", text);
}

TEST_F(ControlTest, HyperlinkFitsItsTextAndKeepsTheEdgeOfItsAlignment) {
    struct Case {
        const char* name;
        DWORD style;
    } cases[] = {
        {"left", SS_LEFT},
        {"right", SS_RIGHT},
        {"centre", SS_CENTER},
        {"centre-image", SS_LEFT | SS_CENTERIMAGE},
        {"border", SS_RIGHT | WS_BORDER},
    };
    const RECT start = {40, 30, 240, 70};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND control = MakeStatic(L"Glimmora EULA", c.style, start.left, start.top,
                                  start.right - start.left, start.bottom - start.top);
        CHyperLink link;
        ASSERT_TRUE(link.SubclassWindow(control));
        link.SetUrl(L"https://www.glimmora.example/eula/");

        HDC dc = GetDC(control);
        // The expected size is measured with the underlined font, the font the fitted rectangle
        // has to hold.
        HGDIOBJ old = SelectObject(dc, link.m_underlineFont);
        SIZE text = {};
        GetTextExtentPoint32W(dc, L"Glimmora EULA", 13, &text);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        // WS_BORDER adds one pixel on each side, so two per dimension.
        int border = (c.style & WS_BORDER) ? 2 : 0;
        int width = text.cx + border, height = text.cy + border;

        RECT rect = RectInParent(control);
        EXPECT_EQ(width, rect.right - rect.left);
        EXPECT_EQ(height, rect.bottom - rect.top);
        // Each alignment keeps its own edge or centre within the 200-by-40 start rectangle. For
        // example, a 90-pixel-wide text centred lands at 40 + (200 - 90) / 2 = 95.
        if (c.style & SS_CENTER) EXPECT_EQ(start.left + (200 - width) / 2, rect.left);
        else if (c.style & SS_RIGHT) EXPECT_EQ(start.right, rect.right);
        else EXPECT_EQ(start.left, rect.left);
        if (c.style & SS_CENTERIMAGE) EXPECT_EQ(start.top + (40 - height) / 2, rect.top);
        else EXPECT_EQ(start.top, rect.top);
        DestroyWindow(control);
    }
}

// The registered command is cut just before %1, including an opening quote right before it, and a
// blank and the URL are appended. Anything after the placeholder is dropped, and a command without
// a placeholder is kept whole.
TEST(HyperlinkCommandLine, TheRegisteredCommandIsCutAtItsPlaceholder) {
    const wchar_t url[] = L"https://www.glimmora.example/eula/";
    struct Case {
        const wchar_t* registered;
        const wchar_t* command;
    } cases[] = {
        {L"\"C:\\Browser\\b.exe\" -osint -url \"%1\" --new", L"\"C:\\Browser\\b.exe\" -osint -url  https://www.glimmora.example/eula/"},
        {L"C:\\Browser\\b.exe %1 --new", L"C:\\Browser\\b.exe  https://www.glimmora.example/eula/"},
        {L"C:\\Browser\\b.exe --new", L"C:\\Browser\\b.exe --new https://www.glimmora.example/eula/"},
    };
    for (const auto& c : cases) {
        GuardedBuffer<kFallbackCommandChars> out;
        EXPECT_EQ(1, BuildUrlCommandLine(c.registered, url, out.text, kFallbackCommandChars));
        EXPECT_STREQ(c.command, out.text);
    }
    // A command line that would not fit is not built at all.
    std::wstring longUrl(kFallbackCommandChars - 8, L'u');
    GuardedBuffer<kFallbackCommandChars> out(L"stale");
    EXPECT_EQ(0, BuildUrlCommandLine(L"C:\\b.exe \"%1\"", longUrl.c_str(), out.text, kFallbackCommandChars));
    EXPECT_STREQ(L"", out.text);
    EXPECT_TRUE(out.GuardsIntact());
}

// Points ".htm" of the test prefix at a document class of the test, and puts
// back what was registered before.
class HtmRegistration {
public:
    HtmRegistration() {
        // m_oldBytes is set to the buffer size inside the call because RegGetValueW reads it as
        // the capacity and writes back the byte count.
        m_hadDefault = RegGetValueW(HKEY_CLASSES_ROOT, L".htm", nullptr, RRF_RT_REG_SZ, nullptr, m_old,
                                    &(m_oldBytes = sizeof(m_old))) == ERROR_SUCCESS;
        RegSetValueW(HKEY_CLASSES_ROOT, L".htm", REG_SZ, kClass, 0);
    }
    ~HtmRegistration() {
        if (m_hadDefault) RegSetValueW(HKEY_CLASSES_ROOT, L".htm", REG_SZ, m_old, 0);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass);
    }
    void SetOpenCommand(const wchar_t* command) {
        // The literal is the kClass name, so the open command goes under the class that .htm now
        // names.
        RegSetValueW(HKEY_CLASSES_ROOT, L"Glimmora.TestPage\\shell\\open\\command", REG_SZ, command, 0);
    }
    void RemoveClass() { RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass); }

private:
    static constexpr const wchar_t* kClass = L"Glimmora.TestPage";
    wchar_t m_old[260] = {};
    DWORD m_oldBytes = 0;
    bool m_hadDefault = false;
};

// The same cutting rule is applied to the open command found through the .htm class. After the
// class is removed, .htm still names it but there is no command to read, so the result is 0 with
// the buffer cleared.
TEST(HyperlinkCommandLine, TheFallbackReadsTheOpenCommandOfHtmDocuments) {
    HtmRegistration registration;
    const wchar_t url[] = L"https://www.glimmora.example/eula/";
    struct Case {
        const wchar_t* registered;
        const wchar_t* command;
    } cases[] = {
        {L"\"C:\\B\\b.exe\" \"%1\" -new", L"\"C:\\B\\b.exe\"  https://www.glimmora.example/eula/"},
        {L"C:\\B\\b.exe %1", L"C:\\B\\b.exe  https://www.glimmora.example/eula/"},
        {L"C:\\B\\b.exe", L"C:\\B\\b.exe https://www.glimmora.example/eula/"},
    };
    for (const auto& c : cases) {
        registration.SetOpenCommand(c.registered);
        wchar_t command[kFallbackCommandChars] = {};
        EXPECT_EQ(1, BuildHtmFallbackCommand(url, command));
        EXPECT_STREQ(c.command, command);
    }
    registration.RemoveClass();
    wchar_t command[kFallbackCommandChars] = L"stale";
    EXPECT_EQ(0, BuildHtmFallbackCommand(url, command));
    EXPECT_STREQ(L"", command);
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *wcsrchr(path, L'\\') = L'\0';
    return path;
}

// The browser runs as its own process and writes some time after the click. The file is polled
// every 50 ms until it has content or the timeout passes, and at most 4095 bytes are read.
std::string ReadFileWhenThere(const std::wstring& path, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        FILE* file = _wfopen(path.c_str(), L"rb");
        if (file) {
            char data[4096] = {};
            size_t size = fread(data, 1, sizeof(data) - 1, file);
            fclose(file);
            if (size) return std::string(data, size);
        }
        Sleep(50);
    }
    return "";
}

// The open command of ".htm" documents that runs the fake browser, which
// logs to log; trailing follows the placeholder.
std::wstring FakeBrowserCommand(const std::wstring& log, const wchar_t* trailing) {
    // Gives "\"<folder>\\fake_browser.exe\" \"<log>\" \"%1\"" followed by trailing, so the log
    // path is the fake browser's first argument. A trailing " --ignored" checks that text after
    // the placeholder is dropped.
    return L"\"" + ProgramFolder() + L"\\fake_browser.exe\" \"" + log + L"\" \"%1\"" + trailing;
}

TEST_F(ControlTest, AClickThatOnlyTheHtmFallbackCanOpenRunsTheBrowserAndVisitsTheLink) {
    TempFolder folder;
    std::wstring log = folder.path() + L"browser.log";
    HtmRegistration registration;
    registration.SetOpenCommand(FakeBrowserCommand(log, L" --ignored").c_str());

    // No program is registered for this scheme: the shell cannot open it.
    const wchar_t url[] = L"glimmora-test-scheme:licence";
    HWND control = MakeStatic(L"Glimmora EULA", SS_LEFT, 10, 10, 150, 20);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(control));
    link.SetUrl(url);

    // A click reaches the link as a notification its parent reflects.
    SendMessageW(parent_, WM_COMMAND, MAKEWPARAM(kLinkId, STN_CLICKED), reinterpret_cast<LPARAM>(control));
    std::string line = ReadFileWhenThere(log, 10000);
    std::string expectedUrl = " glimmora-test-scheme:licence\n";
    ASSERT_GE(line.size(), expectedUrl.size()) << line;
    // The log line has to end with a blank, the URL and a newline.
    EXPECT_EQ(expectedUrl, line.substr(line.size() - expectedUrl.size())) << line;
    EXPECT_EQ(std::string::npos, line.find("--ignored")) << line;
    // A successful open turns the link to the visited colour.
    EXPECT_EQ(RGB(85, 26, 139), AskParent(control).text);

    // Without the fallback the click fails: the link is no longer visited.
    registration.RemoveClass();
    SendMessageW(parent_, WM_COMMAND, MAKEWPARAM(kLinkId, STN_CLICKED), reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(RGB(0, 0, 238), AskParent(control).text);
}

TEST_F(ControlTest, ColourStaticRebuildsItsFontFromTheWindowFont) {
    HWND control = MakeStatic(L"Installiere ... bitte warten ...", SS_CENTER | SS_CENTERIMAGE, 10, 10, 300, 40);
    CXColorStatic label;
    ASSERT_TRUE(label.SubclassWindow(control));
    // On binding, the text font is built from the font the window was given.
    LOGFONTW initial = FontOf(label.m_textFont);
    EXPECT_STREQ(L"Tahoma", initial.lfFaceName);
    EXPECT_EQ(FW_NORMAL, initial.lfWeight);

    // Bold, then face and height: the face and height win, boldness stays.
    label.SetBold(TRUE, FALSE);
    label.SetFontFaceAndHeight(L"Arial", 27, FALSE);
    LOGFONTW both = FontOf(label.m_textFont);
    EXPECT_STREQ(L"Arial", both.lfFaceName);
    EXPECT_EQ(27, both.lfHeight);
    EXPECT_EQ(FW_BOLD, both.lfWeight);
    // Every rebuilt font asks for antialiased quality.
    EXPECT_EQ(ANTIALIASED_QUALITY, both.lfQuality);

    // The reverse: bold goes back to the window's face and size.
    label.SetFontFaceAndHeight(L"Arial", 27, FALSE);
    label.SetBold(TRUE, TRUE);
    LOGFONTW reverse = FontOf(label.m_textFont);
    EXPECT_STREQ(L"Tahoma", reverse.lfFaceName);
    EXPECT_EQ(-13, reverse.lfHeight);
    EXPECT_EQ(FW_BOLD, reverse.lfWeight);

    // The window keeps the font it was given.
    EXPECT_EQ(reinterpret_cast<LRESULT>(font_), SendMessageW(control, WM_GETFONT, 0, 0));

    // A face longer than 31 characters is cut to its first 31.
    label.SetFontFaceAndHeight(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 20, FALSE);
    EXPECT_STREQ(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", FontOf(label.m_textFont).lfFaceName);
}

TEST_F(ControlTest, ColourStaticWithoutAWindowFontBuildsFromTheStockFont) {
    HWND control = MakeStatic(L"text", SS_LEFT, 10, 10, 100, 20, false);
    // Precondition: the window has no font, so the built font must come from DEFAULT_GUI_FONT.
    ASSERT_EQ(0, SendMessageW(control, WM_GETFONT, 0, 0));
    CXColorStatic label;
    ASSERT_TRUE(label.SubclassWindow(control));
    label.SetBold(TRUE, FALSE);
    LOGFONTW stock = FontOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    LOGFONTW built = FontOf(label.m_textFont);
    EXPECT_STREQ(stock.lfFaceName, built.lfFaceName);
    EXPECT_EQ(stock.lfHeight, built.lfHeight);
    EXPECT_EQ(FW_BOLD, built.lfWeight);
}

TEST_F(ControlTest, ColourStaticPaintsItsColoursOverItsWholeRectangle) {
    HWND control = MakeStatic(L"WWWWWWWW", SS_CENTER | SS_CENTERIMAGE, 10, 10, 300, 60);
    CXColorStatic label;
    ASSERT_TRUE(label.SubclassWindow(control));
    label.SetTextColor(RGB(255, 0, 0), FALSE);
    label.SetBold(TRUE, TRUE);
    label.SetFontFaceAndHeight(L"Arial", 40, TRUE);

    HDC dc = GetDC(control);
    int red = 0, face = 0, other = 0;
    // Sampling every second pixel of the 300-by-60 client gives 150 × 30 = 4500 points. Over 100
    // red ones mean the bold text was painted; more background than red means the fill covers the
    // rest of the rectangle.
    for (int y = 0; y < 60; y += 2) {
        for (int x = 0; x < 300; x += 2) {
            COLORREF pixel = GetPixel(dc, x, y);
            if (pixel == RGB(255, 0, 0)) ++red;
            else if (pixel == label.m_backColor) ++face;
            else ++other;
        }
    }
    COLORREF corner = GetPixel(dc, 1, 1);
    ReleaseDC(control, dc);
    // The painted background colour must match the dialog face colour at the corner, far from the
    // centred text.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), corner);
    EXPECT_GT(red, 100);
    EXPECT_GT(face, red);
}

// The lines of a log written by the fake browser, once it holds count of
// them (or after the time is up).
int LogLineCount(const std::wstring& path, int count, DWORD timeoutMs) {
    // The do-while reads the log at least once even with a zero timeout. It stops as soon as count
    // newlines are there, or returns the last count when time runs out.
    DWORD start = GetTickCount();
    int lines = 0;
    do {
        lines = 0;
        FILE* file = _wfopen(path.c_str(), L"rb");
        if (file) {
            for (int c; (c = fgetc(file)) != EOF;) lines += c == '\n';
            fclose(file);
        }
        if (lines >= count) break;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return lines;
}

TEST_F(ControlTest, HyperlinkIsATabStopThatEnterAndSpaceOpenLikeAClick) {
    TempFolder folder;
    std::wstring log = folder.path() + L"browser.log";
    HtmRegistration registration;
    registration.SetOpenCommand(FakeBrowserCommand(log, L"").c_str());

    // Created before the link, it comes first in the parent's child order, so Tab from it moves
    // the focus to the link.
    HWND before = CreateWindowExW(0, L"BUTTON", L"&Keine", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  10, 10, 80, 24, parent_, reinterpret_cast<HMENU>(1019),
                                  GetModuleHandleW(nullptr), nullptr);
    HWND control = MakeStatic(L"Glimmora EULA", SS_LEFT, 10, 50, 150, 20);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(control));
    link.SetUrl(L"glimmora-test-scheme:licence");
    // Binding also makes the link a tab stop.
    EXPECT_TRUE(GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP);

    // Enter goes to the link, not to the dialog's default button; Tab and
    // Escape stay with the dialog.
    EXPECT_TRUE(DialogCodeFor(control, VK_RETURN) & DLGC_WANTMESSAGE);
    EXPECT_FALSE(DialogCodeFor(control, VK_ESCAPE) & DLGC_WANTMESSAGE);
    EXPECT_FALSE(DialogCodeFor(control, VK_TAB) & (DLGC_WANTMESSAGE | DLGC_WANTTAB));

    SetFocus(before);
    // The Tab key goes through the dialog manager, which moves the focus to the next tab stop, the
    // link.
    PostKey(before, VK_TAB);
    PumpDialog(parent_, 200);
    ASSERT_EQ(control, GetFocus());

    struct Case {
        const char* name;
        UINT key;
    } cases[] = {{"enter", VK_RETURN}, {"space", VK_SPACE}};
    int opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog manager lets the key reach the link, because the link asks for it through
        // WM_GETDLGCODE.
        PostKey(control, c.key);
        PumpDialog(parent_, 100);
        ++opened;
        // Each open appends one line to the log, so after each key the count must equal the number
        // of keys pressed so far.
        EXPECT_EQ(opened, LogLineCount(log, opened, 10000));
        // Opened as a click opens it: the link is visited now.
        EXPECT_EQ(RGB(85, 26, 139), AskParent(control).text);
    }
    // Other keys open nothing.
    PostKey(control, 'X');
    PumpDialog(parent_, 100);
    // Waits 1.5 s for a line that must never come; the count must stay where it was.
    EXPECT_EQ(opened, LogLineCount(log, opened + 1, 1500));
    EXPECT_EQ(control, GetFocus());
    DestroyWindow(before);
}

// Pixels along the edges of the control's client area that differ from the
// dialog background.
int EdgePixelsOffBackground(HWND control) {
    // UpdateWindow runs any pending paint first, so the pixels read reflect the current focus
    // state.
    UpdateWindow(control);
    RECT client = {};
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    int count = 0;
    // The top and bottom rows run the full width and the side columns skip their ends, so each
    // edge pixel is counted once.
    for (int x = 0; x < client.right; ++x)
        count += (GetPixel(dc, x, 0) != face) + (GetPixel(dc, x, client.bottom - 1) != face);
    for (int y = 1; y < client.bottom - 1; ++y)
        count += (GetPixel(dc, 0, y) != face) + (GetPixel(dc, client.right - 1, y) != face);
    ReleaseDC(control, dc);
    return count;
}

TEST_F(ControlTest, HyperlinkShowsAFocusRectangleOnlyWhileFocused) {
    HWND other = CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 40,
                                 24, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND control = MakeStatic(L"Glimmora EULA", SS_LEFT, 10, 50, 150, 20);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(control));
    link.SetUnderlineMode(1);
    RECT client = {};
    GetClientRect(control, &client);
    int perimeter = 2 * (client.right + client.bottom);

    SetFocus(other);
    int unfocused = EdgePixelsOffBackground(control);

    // Focused from the keyboard: the dialog manager clears the hiding flag
    // before it moves the focus. (Wine keeps no such flags and never hides.)
    SendMessageW(parent_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetFocus(control);
    int focused = EdgePixelsOffBackground(control);
    // Focus must change at least a quarter of the perimeter's pixels from the background colour.
    EXPECT_GE(focused, unfocused + perimeter / 4) << "no focus rectangle";

    // Painted again while focused: the rectangle is still there, not undone.
    InvalidateRect(control, nullptr, FALSE);
    EXPECT_EQ(focused, EdgePixelsOffBackground(control));

    // Another control takes the focus: the rectangle goes.
    SetFocus(other);
    EXPECT_EQ(unfocused, EdgePixelsOffBackground(control));
    DestroyWindow(other);
}

// The bits of a cursor's mask, which tell one cursor shape from another.
std::string CursorMask(HCURSOR cursor) {
    // Hotspot and mask bits together tell cursor shapes apart even when the handles differ, as
    // they do for the owned copy.
    ICONINFO info = {};
    if (!GetIconInfo(reinterpret_cast<HICON>(cursor), &info)) return "";
    BITMAP bitmap = {};
    GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap);
    std::string bits(static_cast<size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight, '\0');
    GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), &bits[0]);
    // GetIconInfo creates the bitmaps it returns, so they are deleted here. The colour bitmap
    // exists only for colour cursors.
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return std::to_string(info.xHotspot) + "," + std::to_string(info.yHotspot) + ":" + bits;
}

TEST_F(ControlTest, HyperlinkShowsTheSystemHandWhereTheHelpViewerHasNone) {
    HWND control = MakeStatic(L"Glimmora EULA", SS_LEFT, 10, 10, 150, 20);
    CHyperLink link;
    ASSERT_TRUE(link.SubclassWindow(control));
    ASSERT_TRUE(link.m_handCursor != nullptr);
    // An owned copy, not the shared cursor itself.
    HCURSOR systemHand = LoadCursorW(nullptr, IDC_HAND);
    EXPECT_NE(systemHand, link.m_handCursor);

    wchar_t helpViewer[MAX_PATH] = {};
    GetWindowsDirectoryW(helpViewer, MAX_PATH);
    wcscat(helpViewer, L"\\winhlp32.exe");
    // Loading as a data file maps the viewer only for its resources, without running its code.
    HMODULE viewer = LoadLibraryExW(helpViewer, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    bool viewerHasHand = viewer && LoadCursorW(viewer, MAKEINTRESOURCEW(106));
    if (viewer) FreeLibrary(viewer);
    // The system hand is expected only where the help viewer has no hand cursor of its own; the
    // mask must also differ from the arrow's.
    if (!viewerHasHand) {
        EXPECT_EQ(CursorMask(systemHand), CursorMask(link.m_handCursor));
        EXPECT_NE(CursorMask(LoadCursorW(nullptr, IDC_ARROW)), CursorMask(link.m_handCursor));
    }

    // Over the text the control sets it and reports the message handled.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // HTCLIENT with WM_MOUSEMOVE is what the system sends while the pointer moves over the client
    // area; TRUE means the control set the cursor itself.
    EXPECT_EQ(TRUE, SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(link.m_handCursor, GetCursor());
}

// A read-only notes view of numbered lines, bound to its edit control.
class NotesViewTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        std::wstring text;
        // 120 numbered lines and a final "Ende" without a line break give 121 lines, numbered 0 to
        // 120.
        for (int line = 0; line < kLines; ++line)
            text += L"Zeile " + std::to_wstring(line) + L"\r\n";
        text += L"Ende";
        // Made without the read-only style: binding makes it read-only.
        edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                10, 10, 380, 200, parent_, reinterpret_cast<HMENU>(1000),
                                GetModuleHandleW(nullptr), nullptr);
        SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        ASSERT_TRUE(view_.SubclassWindow(edit_));
        visible_ = VisibleLines();
        ASSERT_GT(visible_, 2);
    }

    int VisibleLines() const {
        RECT rect = {};
        SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
        HDC dc = GetDC(edit_);
        HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(edit_, dc);
        // Visible lines are the formatting rectangle's height divided by the font's line height,
        // rounded down.
        return (rect.bottom - rect.top) / metrics.tmHeight;
    }
    int FirstLine() const { return static_cast<int>(SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    std::wstring Text() const {
        wchar_t text[4096] = {};
        GetWindowTextW(edit_, text, 4096);
        return text;
    }
    // SetKeyboardState sets Ctrl in this thread's key state, which the edit reads through
    // GetKeyState while it handles the posted key. The state is cleared afterwards so later keys
    // are plain.
    void Key(UINT key, bool control = false) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
        PostKey(edit_, key);
        PumpDialog(parent_, 50);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }

    static constexpr int kLines = 120;
    HWND edit_ = nullptr;
    CNotesView view_;
    int visible_ = 0;
};

TEST_F(NotesViewTest, TheKeyboardScrollsTheView) {
    SetFocus(edit_);
    const int lastFirst = kLines + 1 - visible_;  // the last line at the bottom
    struct Step {
        const char* name;
        UINT key;
        bool control;
        int firstLine;
    } steps[] = {
        {"down", VK_DOWN, false, 1},
        {"down again", VK_DOWN, false, 2},
        {"up", VK_UP, false, 1},
        {"page down", VK_NEXT, false, 1 + visible_},
        {"page up", VK_PRIOR, false, 1},
        {"up at the top", VK_UP, false, 0},
        {"up beyond the top", VK_UP, false, 0},
        {"ctrl+end", VK_END, true, lastFirst},
        {"down beyond the end", VK_DOWN, false, lastFirst},
        {"page down beyond the end", VK_NEXT, false, lastFirst},
        {"ctrl+home", VK_HOME, true, 0},
        {"end", VK_END, false, lastFirst},
        {"left and right leave the lines", VK_RIGHT, false, lastFirst},
        {"left", VK_LEFT, false, lastFirst},
        {"home", VK_HOME, false, 0},
    };
    // As the table expects, Home and End without Ctrl scroll to the top and bottom like their Ctrl
    // forms. Left and Right do not scroll, and the first line stays between 0 and lastFirst.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Key(step.key, step.control);
        EXPECT_EQ(step.firstLine, FirstLine());
    }
}

TEST_F(NotesViewTest, NothingInItCanBeChanged) {
    EXPECT_TRUE(GetWindowLongPtrW(edit_, GWL_STYLE) & ES_READONLY);
    std::wstring before = Text();
    // Clears the modify flag so that any change made by the keys or messages below would show in
    // EM_GETMODIFY.
    SendMessageW(edit_, EM_SETMODIFY, FALSE, 0);
    SetFocus(edit_);
    for (UINT key : {static_cast<UINT>('X'), static_cast<UINT>(VK_DELETE), static_cast<UINT>(VK_BACK),
                     static_cast<UINT>(VK_RETURN)})
        Key(key);
    // Messages sent directly bypass the keyboard: a character, then Cut and Clear on the whole
    // text selected.
    SendMessageW(edit_, WM_CHAR, 'x', 1);
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SendMessageW(edit_, WM_CUT, 0, 0);
    SendMessageW(edit_, WM_CLEAR, 0, 0);
    EXPECT_EQ(before, Text());
    EXPECT_EQ(0, SendMessageW(edit_, EM_GETMODIFY, 0, 0));
}

TEST_F(NotesViewTest, TabEnterAndEscapeStayWithTheDialogAndTabbingInSelectsNothing) {
    for (UINT key : {static_cast<UINT>(VK_TAB), static_cast<UINT>(VK_RETURN), static_cast<UINT>(VK_ESCAPE)}) {
        SCOPED_TRACE(key);
        // The edit must not claim Tab, Enter or Escape, so the dialog manager keeps handling them;
        // it does take the arrow keys.
        EXPECT_FALSE(DialogCodeFor(edit_, key) & (DLGC_WANTALLKEYS | DLGC_WANTTAB));
    }
    EXPECT_TRUE(DialogCodeFor(edit_, VK_DOWN) & DLGC_WANTARROWS);
    // Without DLGC_HASSETSEL, the dialog manager does not select the whole text when the focus
    // tabs in.
    EXPECT_FALSE(DialogCodeFor(edit_, VK_DOWN) & DLGC_HASSETSEL);

    HWND next = CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 220, 40,
                                24, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetFocus(next);
    PostKey(next, VK_TAB);
    PumpDialog(parent_, 100);
    ASSERT_EQ(edit_, GetFocus());
    // Both start at 1 so that the check shows what EM_GETSEL wrote; equal values mean an empty
    // selection.
    DWORD start = 1, end = 1;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end) << "text selected";
    // Tab inside the view goes back to the dialog and moves the focus on to the button.
    PostKey(edit_, VK_TAB);
    PumpDialog(parent_, 100);
    EXPECT_EQ(next, GetFocus());
    DestroyWindow(next);
}
}  // namespace
