// Drives the setup's wizard from outside, as a user would, and writes what
// it sees. Runs in the same Wine prefix as the setup.
//
//   wizard_driver.exe SCRIPT OUTPUT
//
// SCRIPT has one command per line (kCommands below lists them with their
// arguments and what they write; the program prints that list when started
// without arguments); OUTPUT gets one UTF-8 line per query (texts with "\n"
// for line breaks and "\\" for backslashes). On a failure the driver writes
// "error <why>" and ends with exit code 1.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "helper_output.h"
#include "res/dialog_ids.h"
#include "wizard_sheet.h"

namespace {
// How long Settle waits for a sent action to be handled before the driver fails.
constexpr DWORD kActionTimeoutMs = 30000;

// The shared output file of helper_output.h: wmain opens it, and Write, WriteText and Fail all use
// it.
FILE*& g_out = HelperOutput();
// The wizard's sheet, set by WaitSheet; the queries of the shown page go through it.
HWND g_sheet = nullptr;
// The setup's process id, taken from the sheet or from the startup box; FindModal counts only that
// process's dialogs, and RemoteBuffer opens this process.
DWORD g_setupProcess = 0;
// Null when no action is outstanding; Settle closes it and clears it once the thread has ended.
HANDLE g_pending = nullptr;  // the thread that sends the last action


// Asks the sheet for its shown page with a 10-second timeout, so a setup that does not answer ends
// the driver with an error instead of blocking it; the page may be null, which Control handles.
HWND CurrentPage() {
    if (!g_sheet) Fail("no sheet");
    DWORD_PTR page = 0;
    if (!SendMessageTimeoutW(g_sheet, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_NORMAL, 10000, &page))
        Fail("sheet does not answer");
    return reinterpret_cast<HWND>(page);
}

// A control of the shown page, or of the sheet itself when the page has none with that id, as for
// the Next, Back and Cancel buttons.
HWND Control(int id) {
    HWND page = CurrentPage();
    HWND control = page ? GetDlgItem(page, id) : nullptr;
    if (!control) control = GetDlgItem(g_sheet, id);
    if (!control) Fail("no such control");
    return control;
}

// WM_GETTEXT with a timeout, so a busy setup cannot block the driver; the buffer is emptied first,
// so the text is empty when the call fails or times out.
void GetText(HWND window, wchar_t* text, int chars) {
    text[0] = L'\0';
    SendMessageTimeoutW(window, WM_GETTEXT, chars, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        10000, nullptr);
}

// Carries the result out of FindModalProc through the LPARAM of EnumWindows.
struct ModalSearch {
    HWND found;
};

// Picks the first visible top-level dialog (class "#32770") of the setup's process that is not the
// sheet, and ends the enumeration there by returning FALSE.
BOOL CALLBACK FindModalProc(HWND window, LPARAM lParam) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (window != g_sheet && process == g_setupProcess && IsWindowVisible(window) &&
        wcscmp(className, L"#32770") == 0) {
        reinterpret_cast<ModalSearch*>(lParam)->found = window;
        return FALSE;
    }
    return TRUE;
}

// The first such dialog, or null when the setup shows none; message boxes use the dialog class, so
// they count too.
HWND FindModal() {
    ModalSearch search = {nullptr};
    EnumWindows(&FindModalProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A message to send from a helper thread; SendThread takes it over and deletes it.
struct SendAction {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// SendMessageW returns only when the setup has handled the message, which can mean after a modal
// loop it started has ended; sending on a separate thread lets the driver go on and answer that
// modal window meanwhile.
DWORD WINAPI SendThread(void* data) {
    SendAction* action = static_cast<SendAction*>(data);
    SendMessageW(action->window, action->message, action->wParam, action->lParam);
    delete action;
    return 0;
}

// Waits until the pending action has been handled, or until the setup
// shows a modal window while handling it.
void Settle() {
    // The unsigned subtraction keeps the timeout right across a wrap of GetTickCount.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kActionTimeoutMs) {
        // Polls the thread every 20 ms, and checks for a modal window between polls, because a
        // modal loop keeps the sent message from returning.
        if (!g_pending || WaitForSingleObject(g_pending, 20) == WAIT_OBJECT_0) {
            if (g_pending) {
                CloseHandle(g_pending);
                // A sent message does not wake a modal loop that waits for
                // posted ones (as real input would): let it look at its state.
                if (g_sheet && IsWindow(g_sheet)) PostMessageW(g_sheet, WM_NULL, 0, 0);
            }
            g_pending = nullptr;
            return;
        }
        // A modal window leaves g_pending set, so the next Settle, after the window is answered,
        // waits for that same thread to end.
        if (FindModal()) return;
    }
    Fail("action did not finish");
}

// Settles first so that at most one action is outstanding, since g_pending holds a single handle;
// then it starts the thread and waits until the message is handled or a modal window shows.
void SendInThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Settle();
    SendAction* action = new SendAction{window, message, wParam, lParam};
    g_pending = CreateThread(nullptr, 0, &SendThread, action, 0, nullptr);
    if (!g_pending) Fail("no thread");
    Settle();
}

// A key name of the script with its virtual key; extended marks keys that are sent with
// KEYEVENTF_EXTENDEDKEY (the arrows and the navigation block), which tells them apart from their
// numeric-keypad twins.
struct KeyName {
    const char* name;
    WORD key;
    bool extended;
};
const KeyName kKeyNames[] = {
    {"tab", VK_TAB, false},      {"enter", VK_RETURN, false},  {"escape", VK_ESCAPE, false},
    {"space", VK_SPACE, false},  {"up", VK_UP, true},          {"down", VK_DOWN, true},
    {"pgup", VK_PRIOR, true},    {"pgdn", VK_NEXT, true},      {"home", VK_HOME, true},
    {"end", VK_END, true},       {"delete", VK_DELETE, true},  {"backspace", VK_BACK, false},
    {"ctrl", VK_CONTROL, false}, {"shift", VK_SHIFT, false},  {"alt", VK_MENU, false},
};

// Looks the name up in kKeyNames; a single letter or digit becomes its upper-case character, which
// is its virtual-key code. For those it returns a pointer to a static, so the caller must copy the
// entry before the next call, as PressKey does.
const KeyName* FindKey(const char* name) {
    static KeyName single;
    for (const KeyName& key : kKeyNames)
        if (strcmp(key.name, name) == 0) return &key;
    if (strlen(name) == 1 && isalnum(static_cast<unsigned char>(name[0]))) {
        single = {name, static_cast<WORD>(toupper(static_cast<unsigned char>(name[0]))), false};
        return &single;
    }
    Fail("unknown key");
}

INPUT KeyInput(const KeyName& key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key.key;
    // The scan code is sent along with the virtual key, for programs that read it from the key
    // message.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key.key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// Types "[mod+]key" as real input: it reaches whichever window of the
// foreground window (the sheet, unless another is given) has the focus when
// the setup reads it.
void PressKey(char* spec, HWND foreground = nullptr) {
    // With no window given, the keys go to the sheet once any pending action has settled; a
    // message box is passed explicitly, because the action that opened it is still pending.
    if (!foreground) {
        Settle();
        foreground = g_sheet;
    }
    // At most three keys, as in "ctrl+shift+tab": that fills all six inputs, three presses and
    // three releases.
    KeyName keys[3];
    int count = 0;
    char* rest = nullptr;
    for (char* part = strtok_r(spec, "+", &rest); part; part = strtok_r(nullptr, "+", &rest)) {
        if (count == 3) Fail("too many keys");
        keys[count++] = *FindKey(part);
    }
    INPUT inputs[6];
    int n = 0;
    for (int i = 0; i < count; ++i) inputs[n++] = KeyInput(keys[i], false);
    // Releases run in reverse order, so "shift+tab" gives shift down, tab down, tab up, shift up,
    // and tab arrives while shift is held.
    for (int i = count; i-- > 0;) inputs[n++] = KeyInput(keys[i], true);
    // SendInput goes to the foreground window, so the target is brought forward first; otherwise
    // the keys would reach whatever window is in front.
    if (GetForegroundWindow() != foreground) SetForegroundWindow(foreground);
    if (SendInput(n, inputs, sizeof(INPUT)) != static_cast<UINT>(n)) Fail("input not taken");
}

// A left click in the middle of the window, as real mouse input.
void ClickWithMouse(HWND window) {
    Settle();
    RECT rect = {};
    GetWindowRect(window, &rect);
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Guards the width - 1 and height - 1 divisors below.
    if (width < 2 || height < 2) Fail("no screen");
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute mouse coordinates run from 0 to 65535 across the screen; on a screen 1024
        // pixels wide, a centre at x 512 gives MulDiv(512, 65535, 1023), about 32800.
        input.mi.dx = MulDiv((rect.left + rect.right) / 2, 65535, width - 1);
        input.mi.dy = MulDiv((rect.top + rect.bottom) / 2, 65535, height - 1);
    }
    // A move to the point, then a press and a release there, all in one SendInput call, so other
    // input is not put between them.
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    if (GetForegroundWindow() != g_sheet) SetForegroundWindow(g_sheet);
    if (SendInput(3, inputs, sizeof(INPUT)) != 3) Fail("input not taken");
}

// The focus is read through the sheet's GUI thread, because GetFocus would only see the driver's
// own thread; the result is null when the thread or its information cannot be had.
HWND FocusedWindow() {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    DWORD thread = GetWindowThreadProcessId(g_sheet, nullptr);
    if (!thread || !GetGUIThreadInfo(thread, &info)) return nullptr;
    return info.hwndFocus;
}

// EM_GETFIRSTVISIBLELINE on an edit control of the page, sent without a timeout.
int FirstVisibleLine(int id) {
    return static_cast<int>(SendMessageW(Control(id), EM_GETFIRSTVISIBLELINE, 0, 0));
}

// Checks at least once, even when the timeout is zero, and then every 20 ms.
HWND WaitForModal(DWORD timeoutMs) {
    DWORD start = GetTickCount();
    do {
        HWND modal = FindModal();
        if (modal) return modal;
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

// The id of the box's default push button (the one drawn as default), or -1.
int DefaultButton(HWND box) {
    // The first direct child whose button type is BS_DEFPUSHBUTTON.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return GetDlgCtrlID(child);
    }
    return -1;
}

// Writes the box's caption, text and default button.
void DescribeBox(HWND box) {
    wchar_t caption[512] = {};
    wchar_t text[4096] = {};
    GetText(box, caption, 512);
    // A dialog without a control of id kMessageBoxText is described with an empty text.
    HWND textControl = GetDlgItem(box, kMessageBoxText);
    if (textControl) GetText(textControl, text, 4096);
    Write("msgbox ");
    WriteText(caption);
    Write("|");
    WriteText(text);
    Write("|%d\n", DefaultButton(box));
}

// Waits until the box has closed and the setup has gone on.
void WaitBoxClosed(HWND box) {
    // Allows up to 10 seconds for the box to close; then Settle waits for the action that opened
    // it to finish, or for the next modal window.
    DWORD start = GetTickCount();
    while (IsWindow(box) && GetTickCount() - start < 10000) Sleep(20);
    if (IsWindow(box)) Fail("message box still open");
    Settle();
}

// Writes the box's caption, text and default button and answers it.
void AnswerBox(HWND box, int answer) {
    DescribeBox(box);
    HWND button = GetDlgItem(box, answer);
    if (!button) Fail("message box has no such button");
    // Posted rather than sent, so the click is handled in the box's own modal loop without the
    // driver waiting on it; BN_CLICKED with the button's handle matches the notification of a real
    // click.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    WaitBoxClosed(box);
}

// The letters that the window's text marks with "&": how many, and the first.
int MarkedLetters(HWND window, wchar_t* first) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // A static with SS_NOPREFIX shows "&" as itself, so it marks no letter.
    if (_wcsicmp(className, L"Static") == 0 && (style & SS_NOPREFIX)) return 0;
    // A control that takes typed characters (an edit field) has no access
    // key of its own text.
    DWORD_PTR code = 0;
    SendMessageTimeoutW(window, WM_GETDLGCODE, 0, 0, SMTO_NORMAL, 10000, &code);
    if (code & DLGC_WANTCHARS) return 0;
    wchar_t text[1024] = {};
    GetText(window, text, 1024);
    int count = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'&') continue;
        // "&&" stands for a plain "&", and skipping both characters keeps the second from being
        // read as a mark: "Save && &Quit" gives a count of 1 and the letter 'Q'.
        if (p[1] == L'&') {
            ++p;
            continue;
        }
        // A lone "&" at the end of the text marks nothing.
        if (!p[1]) break;
        // Only the first marked letter is kept, in upper case; later marks only raise the count.
        if (count++ == 0) *first = static_cast<wchar_t>(towupper(p[1]));
    }
    return count;
}

void WriteAccessKeys(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Only visible controls are listed; disabled ones are not skipped.
        if (!IsWindowVisible(child)) continue;
        wchar_t letter[2] = {};
        int count = MarkedLetters(child, letter);
        if (count == 0) continue;
        // letter holds the one character MarkedLetters wrote, and its second element stays the
        // terminator.
        Write("access-key %d %d ", GetDlgCtrlID(child), count);
        WriteText(letter);
        Write("\n");
    }
}

// The sheet's default id and the ids of its buttons drawn as default.
void WriteDefault() {
    Settle();
    DWORD_PTR result = 0;
    // DM_GETDEFID puts DC_HASDEFID in the high word when the dialog has a default id; otherwise
    // the line reports 0.
    SendMessageTimeoutW(g_sheet, DM_GETDEFID, 0, 0, SMTO_NORMAL, 10000, &result);
    Write("default %d", HIWORD(result) == DC_HASDEFID ? static_cast<int>(LOWORD(result)) : 0);
    // The style check shows which buttons are drawn as the default button, which need not match
    // the id DM_GETDEFID reports.
    for (int id : kSheetButtons) {
        HWND button = GetDlgItem(g_sheet, id);
        if (button && (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            Write(" %d", id);
    }
    Write("\n");
}

// The script's names for the sheet buttons; any other name ends the driver.
int ButtonId(const char* name) {
    if (strcmp(name, "next") == 0) return kNextButton;
    if (strcmp(name, "back") == 0) return kBackButton;
    if (strcmp(name, "cancel") == 0) return IDCANCEL;
    Fail("unknown button");
}

// Memory in the setup's process for list-view structures.
class RemoteBuffer {
public:
    // A list-view message that carries a pointer needs that pointer to be valid in the list's own
    // process, so the structures are copied into memory allocated there. It needs g_setupProcess,
    // which is set when the sheet or the startup box is found.
    explicit RemoteBuffer(SIZE_T bytes) : m_bytes(bytes) {
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                g_setupProcess);
        if (!m_process) Fail("cannot open the setup's process");
        m_address = VirtualAllocEx(m_process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
        if (!m_address) Fail("cannot allocate in the setup's process");
    }
    // Releases the whole allocation (size 0 with MEM_RELEASE) and the process handle when the
    // buffer leaves scope.
    ~RemoteBuffer() {
        VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        CloseHandle(m_process);
    }
    void* Address() const { return m_address; }
    // Copies the bytes into the remote block at that offset; any failure ends the driver.
    void Write(const void* data, SIZE_T bytes, SIZE_T offset = 0) {
        if (!WriteProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, bytes, nullptr))
            Fail("cannot write the setup's memory");
    }
    void Read(void* data, SIZE_T bytes, SIZE_T offset = 0) {
        if (!ReadProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, bytes, nullptr))
            Fail("cannot read the setup's memory");
    }

private:
    HANDLE m_process;
    void* m_address;
    SIZE_T m_bytes;
};

void ListText(int row, int column) {
    HWND list = Control(IDC_ASSOC_LIST);
    constexpr int kChars = 260;
    // One block holds the LVITEMW and, right after it, room for 260 characters; pszText points
    // into that same block, at the address the block has in the setup's process.
    RemoteBuffer remote(sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    LVITEMW item = {};
    item.iSubItem = column;
    item.cchTextMax = kChars;
    item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote.Address()) + sizeof(LVITEMW));
    remote.Write(&item, sizeof(item));
    // The list copies the text into the remote block; this is sent without a timeout.
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote.Address()));
    wchar_t text[kChars] = {};
    // One character fewer than the buffer holds is read, so the last element stays zero and the
    // text stays terminated even when it fills all 260.
    remote.Read(text, sizeof(text) - sizeof(wchar_t), sizeof(LVITEMW));
    Write("list-text %d %d ", row, column);
    WriteText(text);
    Write("\n");
}

void ListSet(int row, int image) {
    HWND list = Control(IDC_ASSOC_LIST);
    RemoteBuffer remote(sizeof(LVITEMW));
    LVITEMW item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // The state image index sits in bits 12 and up of the state, and stateMask limits the change
    // to those bits; image 2 gives a state of 0x2000.
    item.state = INDEXTOSTATEIMAGEMASK(image);
    remote.Write(&item, sizeof(item));
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(remote.Address()));
}

void ListInfo() {
    HWND list = Control(IDC_ASSOC_LIST);
    RECT rect = {};
    GetWindowRect(list, &rect);
    HDC dc = GetDC(list);
    // The DPI of the list's device context, or 96 when none can be had, so a test can scale the
    // widths it expects.
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ReleaseDC(list, dc);
    // The colours are printed as six hexadecimal digits of their COLORREF; the widths are in
    // pixels: the list's window, then columns 0 and 1.
    Write("list-info %06lx %06lx %lx %ld %d %d %d\n",
          static_cast<unsigned long>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)),
          static_cast<unsigned long>(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0)),
          static_cast<unsigned long>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)),
          static_cast<long>(rect.right - rect.left),
          static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0)),
          static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0)), dpi);
}


// Repeats the search until the time is up; among the dialogs with the sheet's title, the last one
// enumerated that has a Next button is taken, and it must also be visible. g_sheet is reset on
// each round, so a window from an earlier round is not kept.
void WaitSheet(int seconds) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
        g_sheet = nullptr;
        HWND candidate = nullptr;
        while ((candidate = FindWindowExW(nullptr, candidate, L"#32770", kSheetTitle)) != nullptr)
            if (GetDlgItem(candidate, kNextButton)) g_sheet = candidate;
        if (g_sheet && IsWindowVisible(g_sheet)) {
            // Sets the setup's process id for FindModal and RemoteBuffer.
            GetWindowThreadProcessId(g_sheet, &g_setupProcess);
            return;
        }
        Sleep(50);
    }
    Fail("the wizard did not appear");
}

// The words of a script line after its command.
class Arguments {
public:
    // rest points past the command name, where strtok_r left off, and Word goes on with the same
    // tokenisation.
    explicit Arguments(char* rest) : m_rest(rest) {}

    // How many words are left, without taking them.
    int Count() const {
        int count = 0;
        // Counts the words the way strtok_r will split them, without changing the line; p is null
        // once strtok_r has reached the end.
        for (const char* p = m_rest; p && *p;) {
            p += strspn(p, kSeparators);
            if (!*p) break;
            ++count;
            p += strcspn(p, kSeparators);
        }
        return count;
    }
    // The next word; a missing one ends the driver, although RunCommand has already checked the
    // required count.
    char* Word() {
        char* word = strtok_r(nullptr, kSeparators, &m_rest);
        if (!word) Fail("missing argument");
        return word;
    }
    // atoi gives 0 for a word that is not a number.
    int Number() { return atoi(Word()); }
    // "5" gives 5000 milliseconds.
    DWORD Milliseconds() { return static_cast<DWORD>(Number()) * 1000; }  // a word in seconds
    // The rest of the line as it stands, without its line end.
    char* Rest() {
        // m_rest is null once strtok_r has used the last word, and the rest is then empty.
        char* value = m_rest ? m_rest : const_cast<char*>("");
        size_t len = strlen(value);
        while (len && (value[len - 1] == '\n' || value[len - 1] == '\r')) value[--len] = '\0';
        return value;
    }

    // Words are split only at blanks and line ends, so a tab belongs to a word.
    static constexpr const char* kSeparators = " \r\n";

private:
    char* m_rest;
};

// One output line: the head, then the escaped text.
void WriteLine(const char* head, const wchar_t* text) {
    Write("%s", head);
    WriteText(text);
    Write("\n");
}

// Reads a value until reached(value) holds and returns it; fails with why
// when timeoutMs have passed.
template <typename Read, typename Reached>
int WaitFor(Read read, Reached reached, DWORD timeoutMs, const char* why, DWORD pollMs = 20) {
    DWORD start = GetTickCount();
    for (;;) {
        // The value is read before the first check, so a state that is already reached returns at
        // once without sleeping.
        int value = read();
        if (reached(value)) return value;
        // The timeout is checked after each read, so the value is read once more after the time
        // has passed before the driver fails.
        if (GetTickCount() - start > timeoutMs) Fail(why);
        Sleep(pollMs);
    }
}

int PageIndex() {
    // The shown page's position among the sheet's pages, counted from 0.
    return static_cast<int>(SendMessageW(g_sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage()), 0));
}

// Allows up to 15 seconds for the setup to show a modal window; any dialog of its process counts,
// not only message boxes.
HWND WaitForBox() {
    HWND box = WaitForModal(15000);
    if (!box) Fail("no message box");
    return box;
}

// --- the commands ---------------------------------------------------------
void DoWaitSheet(Arguments& a) { WaitSheet(a.Number()); }

void DoPage(Arguments&) {
    // Waits for the last action first, so the index is that of the page the action led to.
    Settle();
    Write("page %d\n", PageIndex());
}

void DoWaitPage(Arguments& a) {
    int index = a.Number();
    DWORD timeout = a.Milliseconds();
    // Polls every 50 ms; "wait-page 2 10" waits up to 10 seconds for page 2.
    WaitFor(PageIndex, [&](int page) { return page == index; }, timeout, "page not shown", 50);
}

// There is no Settle here, so it reads the sheet's caption as it stands.
void DoTitle(Arguments&) {
    wchar_t text[4096] = {};
    GetText(g_sheet, text, 4096);
    WriteLine("title ", text);
}

void DoText(Arguments& a) {
    int id = a.Number();
    wchar_t text[4096] = {};
    GetText(Control(id), text, 4096);
    Write("text %d ", id);
    WriteText(text);
    Write("\n");
}

void DoChecked(Arguments& a) {
    int id = a.Number();
    // BM_GETCHECK gives 0 for unchecked, 1 for checked and 2 for indeterminate.
    Write("checked %d %d\n", id, static_cast<int>(SendMessageW(Control(id), BM_GETCHECK, 0, 0)));
}

void DoEnabled(Arguments& a) {
    int id = a.Number();
    Write("enabled %d %d\n", id, IsWindowEnabled(Control(id)) ? 1 : 0);
}

void DoVisible(Arguments& a) {
    int id = a.Number();
    Write("visible %d %d\n", id, IsWindowVisible(Control(id)) ? 1 : 0);
}

void DoSetText(Arguments& a) {
    int id = a.Number();
    wchar_t text[4096] = {};
    // The rest of the line is converted from UTF-8, up to 4095 characters, and sent directly
    // rather than through SendInThread, so the driver waits for the setup to handle it.
    MultiByteToWideChar(CP_UTF8, 0, a.Rest(), -1, text, 4096);
    SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void DoPress(Arguments& a) {
    char* name = a.Word();
    HWND button = Control(ButtonId(name));
    // A disabled button is reported with 0 and is not clicked.
    if (!IsWindowEnabled(button)) {
        Write("pressed %s 0\n", name);
        return;
    }
    // BM_CLICK goes through SendInThread, because a click may open a message box that blocks the
    // send until it is answered.
    SendInThread(button, BM_CLICK, 0, 0);
    Write("pressed %s 1\n", name);
}

void DoClick(Arguments& a) { SendInThread(Control(a.Number()), BM_CLICK, 0, 0); }

void DoEscape(Arguments&) {
    Settle();
    // The keys are posted to the Next button as if it had the focus, with the lParam of a real
    // press (repeat count 1, scan code 1) and of its release (previous-state and transition bits
    // set); posting lets the dialog's message loop handle them.
    HWND target = Control(kNextButton);
    PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    // Escape must open a modal window within 10 seconds, or the driver fails.
    if (!WaitForModal(10000)) Fail("escape showed nothing");
}

void DoKey(Arguments& a) { PressKey(a.Word()); }

void DoMouse(Arguments& a) { ClickWithMouse(Control(a.Number())); }

void DoFocusTo(Arguments& a) {
    HWND control = Control(a.Number());
    // WM_NEXTDLGCTL with lParam TRUE takes wParam as the control to focus, and the dialog manager
    // also updates the default button.
    SendInThread(g_sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void DoWaitChecked(Arguments& a) {
    int id = a.Number();
    int state = a.Number();
    DWORD timeout = a.Milliseconds();
    // Control is looked up on each round, so the check follows the page that is currently shown.
    WaitFor([&] { return static_cast<int>(SendMessageW(Control(id), BM_GETCHECK, 0, 0)); },
            [&](int checked) { return checked == state; }, timeout, "check state not reached");
}

void DoAccessKeys(Arguments&) {
    Settle();
    // The page's controls come first, then the sheet's own buttons.
    WriteAccessKeys(CurrentPage());
    WriteAccessKeys(g_sheet);
}

void DoDefault(Arguments&) { WriteDefault(); }

int FocusedId() {
    HWND focus = FocusedWindow();
    return focus ? GetDlgCtrlID(focus) : 0;
}

void DoFocus(Arguments&) { Write("focus %d\n", FocusedId()); }

void DoWaitFocus(Arguments& a) {
    int id = a.Number();
    DWORD timeout = a.Milliseconds();
    // FocusedId gives 0 for no focus, but this gives -1, so waiting for id 0 waits for a focused
    // control whose id is 0.
    auto focused = [] {
        HWND focus = FocusedWindow();
        return focus ? GetDlgCtrlID(focus) : -1;  // -1: no focus at all
    };
    WaitFor(focused, [&](int focusedId) { return focusedId == id; }, timeout, "focus not there");
}

void DoTabTo(Arguments& a) {
    int id = a.Number();
    int most = a.Number();
    Write("tab-order");
    for (int press = 0; press < most; ++press) {
        // Each press waits until the focus leaves the window it was on, so the driver does not
        // press faster than the setup moves the focus; a focus that stays put for 10 seconds ends
        // the driver.
        HWND before = FocusedWindow();
        char tab[] = "tab";
        PressKey(tab);
        DWORD start = GetTickCount();
        HWND focus = nullptr;
        while ((focus = FocusedWindow()) == before) {
            if (GetTickCount() - start > 10000) Fail("tab did not move the focus");
            Sleep(20);
        }
        // A focus that leaves the setup's thread is written as 0.
        int reached = focus ? GetDlgCtrlID(focus) : 0;
        Write(" %d", reached);
        // "tab-to 3 5" writes "tab-order 2 3" when the second press reaches control 3; after 5
        // presses without reaching it, the driver fails.
        if (reached == id) {
            Write("\n");
            return;
        }
    }
    Fail("control not reached with tab");
}

void DoFirstLine(Arguments& a) {
    int id = a.Number();
    Write("first-line %d %d\n", id, FirstVisibleLine(id));
}

void DoWaitFirstLine(Arguments& a) {
    int id = a.Number();
    char* comparison = a.Word();
    int wanted = a.Number();
    DWORD timeout = a.Milliseconds();
    // An unknown comparison word fails at the first check, not while the arguments are read.
    auto reached = [&](int line) {
        return strcmp(comparison, "eq") == 0   ? line == wanted
               : strcmp(comparison, "gt") == 0 ? line > wanted
               : strcmp(comparison, "lt") == 0 ? line < wanted
                                               : (Fail("unknown comparison"), false);
    };
    // The line that was reached is written, in the same form as first-line.
    int line = WaitFor([&] { return FirstVisibleLine(id); }, reached, timeout, "first line not reached");
    Write("first-line %d %d\n", id, line);
}

// The title bar's close command goes through SendInThread, because it may open a box.
void DoSysClose(Arguments&) { SendInThread(g_sheet, WM_SYSCOMMAND, SC_CLOSE, 0); }

void DoMsgBox(Arguments& a) {
    int answer = a.Number();
    // The box is described before it is answered, so the line shows the default button as the box
    // showed it.
    AnswerBox(WaitForBox(), answer);
}

void DoWaitMsgBox(Arguments& a) {
    if (!WaitForModal(a.Milliseconds())) Fail("no message box");
}

void DoMsgBoxKey(Arguments& a) {
    char* key = a.Word();
    HWND box = WaitForBox();
    DescribeBox(box);
    // The box is passed as the foreground window, so PressKey does not Settle, which would wait on
    // the action that opened the box.
    PressKey(key, box);
    WaitBoxClosed(box);
}

// There is no g_sheet yet, so for up to 60 seconds a dialog with the sheet's title counts as the
// box only when it is visible, has a message text and has no Next button.
void DoStartupMsgBox(Arguments& a) {
    int answer = a.Number();
    HWND box = nullptr;
    DWORD start = GetTickCount();
    while (!box && GetTickCount() - start < 60000) {
        box = FindWindowW(L"#32770", kSheetTitle);
        if (box && (!IsWindowVisible(box) || !GetDlgItem(box, kMessageBoxText) || GetDlgItem(box, kNextButton)))
            box = nullptr;
        if (!box) Sleep(50);
    }
    if (!box) Fail("no message box at start");
    // The process id is taken from the box, so commands that look at the setup's process have it
    // before WaitSheet sets it.
    GetWindowThreadProcessId(box, &g_setupProcess);
    AnswerBox(box, answer);
}

void DoNoModal(Arguments&) {
    Settle();
    // 1 means no modal dialog of the setup is open once the last action has settled.
    Write("no-modal %d\n", FindModal() ? 0 : 1);
}

void DoWaitGone(Arguments& a) {
    DWORD timeout = a.Milliseconds();
    DWORD start = GetTickCount();
    while (IsWindow(g_sheet) && GetTickCount() - start < timeout) Sleep(50);
    Write("gone %d\n", IsWindow(g_sheet) ? 0 : 1);
}

void DoListCount(Arguments&) {
    Write("list-count %d\n", static_cast<int>(SendMessageW(Control(IDC_ASSOC_LIST), LVM_GETITEMCOUNT, 0, 0)));
}

void DoListState(Arguments& a) {
    int row = a.Number();
    LRESULT state = SendMessageW(Control(IDC_ASSOC_LIST), LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
    // The state image index is the 4 bits from bit 12, so a state of 0x2000 gives 2.
    Write("list-state %d %d\n", row, static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12));
}

void DoListSet(Arguments& a) {
    int row = a.Number();
    ListSet(row, a.Number());
}

void DoListText(Arguments& a) {
    int row = a.Number();
    ListText(row, a.Number());
}

void DoListInfo(Arguments&) { ListInfo(); }

void DoRect(Arguments&) {
    RECT rect = {};
    GetWindowRect(g_sheet, &rect);
    Write("rect %ld %ld %ld %ld\n", static_cast<long>(rect.left), static_cast<long>(rect.top),
          static_cast<long>(rect.right), static_cast<long>(rect.bottom));
}

// The foreground window may belong to any process; its class shows whether a dialog such as the
// sheet (class "#32770") or some other window is in front.
void DoForeground(Arguments&) {
    wchar_t text[256] = {};
    GetClassNameW(GetForegroundWindow(), text, 256);
    WriteLine("foreground ", text);
}

// The argument is in milliseconds, unlike the SECONDS of the wait commands.
void DoSleep(Arguments& a) { Sleep(static_cast<DWORD>(a.Number())); }

// Every command: its name, what runs it, its arguments (one word each; a
// word in brackets may be left out) and what it does ("->": the line it
// writes). "ID" is a control id of the shown page, or of the sheet when the
// page has none.
struct Command {
    const char* name;
    void (*run)(Arguments&);
    // The argument words, which RequiredWords counts and PrintUsage prints before help.
    const char* arguments;
    const char* help;
};
// The order only sets how PrintUsage lists the commands; RunCommand matches them by name.
const Command kCommands[] = {
    {"wait-sheet", DoWaitSheet, "SECONDS", "wait for the sheet (a dialog with its title and a Next button)"},
    {"startup-msgbox", DoStartupMsgBox, "ID",
     "before the sheet shows: wait for a message box with the wizard's caption, answer it like msgbox"},
    {"page", DoPage, "", "-> page INDEX"},
    {"title", DoTitle, "", "-> title TEXT"},
    {"text", DoText, "ID", "-> text ID TEXT"},
    {"checked", DoChecked, "ID", "-> checked ID STATE"},
    {"enabled", DoEnabled, "ID", "-> enabled ID 0|1"},
    {"visible", DoVisible, "ID", "-> visible ID 0|1"},
    {"settext", DoSetText, "ID [TEXT]", "set a control's text (the rest of the line)"},
    {"press", DoPress, "next|back|cancel",
     "click a sheet button; -> pressed NAME 1, or 0 when the button is disabled"},
    {"click", DoClick, "ID", "click a button of the page"},
    {"escape", DoEscape, "", "the Escape key in the sheet"},
    {"key", DoKey, "[MOD+]KEY",
     "a key typed on the keyboard, through the system's input to the focused window of the foreground "
     "sheet; KEY is tab, enter, escape, space, up, down, pgup, pgdn, home, end, delete, backspace or a "
     "letter or digit; MOD is ctrl, shift or alt"},
    {"mouse", DoMouse, "ID", "a left click with the mouse (system input) in the middle of a control"},
    {"focus-to", DoFocusTo, "ID", "move the focus to a control, as the dialog manager does (WM_NEXTDLGCTL)"},
    {"focus", DoFocus, "", "-> focus ID  (of the setup's focused window; 0: none)"},
    {"wait-focus", DoWaitFocus, "ID SECONDS", "wait until that control has the focus"},
    {"tab-to", DoTabTo, "ID MAX",
     "press Tab (waiting for the focus to move each time) until that control has the focus, at most MAX "
     "times; -> tab-order ID ID ...  (the controls that got the focus, in order)"},
    {"first-line", DoFirstLine, "ID", "-> first-line ID N  (EM_GETFIRSTVISIBLELINE)"},
    {"wait-first-line", DoWaitFirstLine, "ID eq|gt|lt N SECONDS",
     "wait until the first visible line compares so; -> first-line ID N"},
    {"sysclose", DoSysClose, "", "the close command of the title bar"},
    {"msgbox", DoMsgBox, "ID",
     "wait for a message box, answer with button ID; -> msgbox CAPTION|TEXT|DEFAULT-ID (-1: none)"},
    {"wait-msgbox", DoWaitMsgBox, "SECONDS", "wait until a message box is open, leaving it open"},
    {"msgbox-key", DoMsgBoxKey, "KEY",
     "wait for a message box, answer it with a key typed into it (as \"key\"); -> msgbox as above"},
    {"wait-checked", DoWaitChecked, "ID STATE SECONDS", "wait until a button's check state is STATE"},
    {"access-keys", DoAccessKeys, "",
     "-> access-key ID COUNT LETTER, one line for each visible control of the page and of the sheet whose "
     "text marks a letter (\"&x\"; \"&&\" is a plain \"&\"; statics with SS_NOPREFIX and controls that "
     "take typed characters mark none); COUNT is how many letters the text marks, LETTER the first one "
     "in upper case"},
    {"default", DoDefault, "",
     "-> default ID STYLED...  (the sheet's default id, DM_GETDEFID, 0 when none; then the ids of the "
     "sheet's buttons drawn as the default button)"},
    {"no-modal", DoNoModal, "", "-> no-modal 1 when no message box is open"},
    {"wait-gone", DoWaitGone, "SECONDS", "-> gone 1 when the sheet has closed in time"},
    {"wait-page", DoWaitPage, "INDEX SECONDS", "wait until the page is shown"},
    {"list-count", DoListCount, "", "-> list-count N  (the associations list of the page)"},
    {"list-state", DoListState, "ROW", "-> list-state ROW STATEIMAGE"},
    {"list-set", DoListSet, "ROW 1|2", "set a row's state image (1 unchecked, 2 checked)"},
    {"list-text", DoListText, "ROW COLUMN", "-> list-text ROW COLUMN TEXT"},
    {"list-info", DoListInfo, "", "-> list-info BK TEXT EXSTYLE WIDTH COL0 COL1 DPI"},
    {"rect", DoRect, "", "-> rect LEFT TOP RIGHT BOTTOM  (the sheet)"},
    {"foreground", DoForeground, "", "-> foreground CLASS (of the foreground window)"},
    {"sleep", DoSleep, "MS", "wait that many milliseconds"},
};

// How many words a command's argument list requires: all but those in
// brackets.
int RequiredWords(const char* arguments) {
    // "ID [TEXT]" gives 1, "ID eq|gt|lt N SECONDS" gives 4, and "" gives 0.
    int count = 0;
    for (const char* p = arguments; *p;) {
        p += strspn(p, " ");
        size_t length = strcspn(p, " ");
        // A word counts as optional only when it both starts with "[" and ends with "]".
        if (length && !(p[0] == '[' && p[length - 1] == ']')) ++count;
        p += length;
    }
    return count;
}

// Runs one line of the script; blank lines and lines that begin with "#"
// do nothing.
void RunCommand(char* line) {
    char* rest = line;
    // The first word is the command name, and rest is left pointing after it for Arguments.
    char* name = strtok_r(line, Arguments::kSeparators, &rest);
    // A line counts as a comment only when its first word starts with "#".
    if (!name || name[0] == '#') return;
    for (const Command& command : kCommands) {
        if (strcmp(command.name, name) != 0) continue;
        Arguments arguments(rest);
        // The required count is checked before the command runs, so no command starts with too few
        // words; extra words are ignored.
        if (arguments.Count() < RequiredWords(command.arguments)) Fail("missing argument");
        command.run(arguments);
        return;
    }
    Fail("unknown command");
}

void PrintUsage() {
    printf("wizard_driver.exe SCRIPT OUTPUT\n\nCommands, one per line of SCRIPT:\n");
    for (const Command& command : kCommands)
        printf("  %s %s\n      %s\n", command.name, command.arguments, command.help);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Without exactly two arguments, the command list is printed and the exit code is 2.
    if (argc != 3) {
        PrintUsage();
        return 2;
    }
    FILE* script = _wfopen(argv[1], L"rb");
    g_out = _wfopen(argv[2], L"wb");
    // If either file cannot be opened, the exit code is 2.
    if (!script || !g_out) return 2;
    char line[4096];
    while (fgets(line, sizeof(line), script)) RunCommand(line);
    // Waits for the last action before the files are closed, so its outcome has settled; a modal
    // window that is still open also ends this wait.
    Settle();
    fclose(script);
    fclose(g_out);
    return 0;
}
