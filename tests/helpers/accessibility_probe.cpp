// Looks at the setup's wizard as a screen reader and a layout check do, from
// another process of the same Wine prefix.
//
//   accessibility_probe.exe OUTPUT COMMAND [ARGS]...
//
// Commands (several may follow each other):
//   objects            one line per control of the shown page (in the order
//                      of its windows, hidden ones too) and per button of the
//                      sheet, read through the control's accessible object
//                      (AccessibleObjectFromWindow, OBJID_CLIENT):
//                      object ID CLASS VISIBLE ROLE STATE NAME|ACTION
//                      (ROLE and STATE in hexadecimal; NAME and ACTION
//                      escaped, "(none)" when the object has none)
//   do-default ID      the default action of that control's object;
//                      -> do-default ID HRESULT
//   rect ID            -> rect ID LEFT TOP RIGHT BOTTOM (screen)
//   images             -> image LEFT TOP RIGHT BOTTOM, one per image static
//                      of the shown page (screen)
//   dpi-changed DPI    sends the sheet WM_DPICHANGED for that DPI (no
//                      suggested rectangle), as a move to a monitor of
//                      that scale would
//   text-fit SETUP TEMPLATE ID
//                      makes the page TEMPLATE from the setup program's own
//                      resources in this process (so with the same font and
//                      DPI as the wizard) and measures control ID:
//                      -> text-fit ID NEEDED-WIDTH WIDTH NEEDED-HEIGHT
//                      HEIGHT (pixels: the text as the control lays it
//                      out, wrapped where it may take several lines, with
//                      its glyph and the gap before the text; the
//                      control's client size)
// On a failure: "error <why>" and exit code 1.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <prsht.h>

#include "helper_output.h"
#include "wizard_sheet.h"

namespace {
FILE*& g_out = HelperOutput();
// IAccessible's id, spelled out: the import library of oleacc.dll offers a
// symbol of that name that is not the id itself.
const IID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};


HWND Sheet() {
    for (int i = 0; i < 600; ++i) {
        HWND candidate = nullptr;
        while ((candidate = FindWindowExW(nullptr, candidate, L"#32770", kSheetTitle)) != nullptr)
            if (GetDlgItem(candidate, kNextButton) && IsWindowVisible(candidate)) return candidate;
        Sleep(100);
    }
    Fail("no sheet");
}

HWND CurrentPage(HWND sheet) {
    DWORD_PTR page = 0;
    if (!SendMessageTimeoutW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_NORMAL, 10000, &page) || !page)
        Fail("no page");
    return reinterpret_cast<HWND>(page);
}

HWND Control(HWND sheet, int id) {
    HWND control = GetDlgItem(CurrentPage(sheet), id);
    if (!control) control = GetDlgItem(sheet, id);
    if (!control) Fail("no such control");
    return control;
}

IAccessible* ObjectOf(HWND window) {
    IAccessible* object = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                            reinterpret_cast<void**>(&object));
    if (FAILED(hr) || !object) {
        Write("error no accessible object for %d: %lx\n", GetDlgCtrlID(window), static_cast<unsigned long>(hr));
        Fail("no accessible object");
    }
    return object;
}

// A text property of the object itself; "(none)" when it has none.
void WriteProperty(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*getter)(VARIANT, BSTR*)) {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    HRESULT hr = (object->*getter)(self, &text);
    if (hr == S_OK && text) WriteText(text, true);
    else Write("(none)");
    if (text) SysFreeString(text);
}

long NumberProperty(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*getter)(VARIANT, VARIANT*)) {
    VARIANT self, value;
    VariantInit(&self);
    VariantInit(&value);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    long number = -1;
    if (SUCCEEDED((object->*getter)(self, &value)) && value.vt == VT_I4) number = value.lVal;
    VariantClear(&value);
    return number;
}

void DescribeObject(HWND window) {
    IAccessible* object = ObjectOf(window);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    Write("object %d ", GetDlgCtrlID(window));
    WriteText(className, true);
    Write(" %d %lx %lx ", IsWindowVisible(window) ? 1 : 0,
          static_cast<unsigned long>(NumberProperty(object, &IAccessible::get_accRole)),
          static_cast<unsigned long>(NumberProperty(object, &IAccessible::get_accState)));
    WriteProperty(object, &IAccessible::get_accName);
    Write("|");
    WriteProperty(object, &IAccessible::get_accDefaultAction);
    Write("\n");
    object->Release();
}

void Objects(HWND sheet) {
    HWND page = CurrentPage(sheet);
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        DescribeObject(child);
    for (int id : kSheetButtons) {
        HWND button = GetDlgItem(sheet, id);
        if (button) DescribeObject(button);
    }
}

void DoDefault(HWND sheet, int id) {
    IAccessible* object = ObjectOf(Control(sheet, id));
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    HRESULT hr = object->accDoDefaultAction(self);
    object->Release();
    Write("do-default %d %lx\n", id, static_cast<unsigned long>(hr));
}

void WriteRect(const char* kind, int id, HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    if (id >= 0) Write("%s %d %ld %ld %ld %ld\n", kind, id, rect.left, rect.top, rect.right, rect.bottom);
    else Write("%s %ld %ld %ld %ld\n", kind, rect.left, rect.top, rect.right, rect.bottom);
}

void Images(HWND sheet) {
    HWND page = CurrentPage(sheet);
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (_wcsicmp(className, L"Static") == 0 &&
            (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
            WriteRect("image", -1, child);
    }
}

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void TextFit(const wchar_t* setup, int templateId, int id) {
    HMODULE module = LoadLibraryExW(setup, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) Fail("cannot load the setup's resources");
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 800, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    HWND page = CreateDialogParamW(module, MAKEINTRESOURCEW(templateId), host, &PageProc, 0);
    if (!page) Fail("cannot make the page");
    HWND control = GetDlgItem(page, id);
    if (!control) Fail("no such control");
    wchar_t original[1024] = {}, plain[1024] = {};
    GetWindowTextW(control, original, 1024);
    size_t used = 0;
    for (const wchar_t* p = original; *p; ++p) {
        if (*p == L'&' && !*++p) break;
        plain[used++] = *p;
    }
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    // The round glyph of a radio button (13 pixels at 96 DPI) and the
    // gap before its text.
    int glyph = MulDiv(13, dpi, 96) + MulDiv(4, dpi, 96);
    RECT client = {};
    GetClientRect(control, &client);
    // The text laid out as the button lays it out: wrapped at words in the
    // room beside the glyph when it may take several lines.
    bool multiline = (GetWindowLongPtrW(control, GWL_STYLE) & BS_MULTILINE) != 0;
    RECT text = {0, 0, client.right - glyph, 0};
    DrawTextW(dc, plain, static_cast<int>(used), &text,
              DT_CALCRECT | (multiline ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    Write("text-fit %d %ld %ld %ld %ld\n", id, text.right + glyph, client.right, text.bottom, client.bottom);
    DestroyWindow(host);
    FreeLibrary(module);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    g_out = _wfopen(argv[1], L"wb");
    if (!g_out) return 2;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND sheet = nullptr;
    auto theSheet = [&]() {
        if (!sheet) sheet = Sheet();
        return sheet;
    };
    for (int i = 2; i < argc; ++i) {
        auto argument = [&]() -> const wchar_t* {
            if (i + 1 >= argc) Fail("missing argument");
            return argv[++i];
        };
        if (wcscmp(argv[i], L"objects") == 0) Objects(theSheet());
        else if (wcscmp(argv[i], L"do-default") == 0) DoDefault(theSheet(), _wtoi(argument()));
        else if (wcscmp(argv[i], L"rect") == 0) {
            int id = _wtoi(argument());
            WriteRect("rect", id, Control(theSheet(), id));
        } else if (wcscmp(argv[i], L"images") == 0) {
            Images(theSheet());
        } else if (wcscmp(argv[i], L"dpi-changed") == 0) {
            WORD dpi = static_cast<WORD>(_wtoi(argument()));
            DWORD_PTR ignored = 0;
            if (!SendMessageTimeoutW(theSheet(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0, SMTO_NORMAL,
                                     30000, &ignored))
                Fail("the sheet did not answer");
        }
        else if (wcscmp(argv[i], L"text-fit") == 0) {
            const wchar_t* setup = argument();
            int templateId = _wtoi(argument());
            TextFit(setup, templateId, _wtoi(argument()));
        } else Fail("unknown command");
    }
    CoUninitialize();
    fclose(g_out);
    return 0;
}
