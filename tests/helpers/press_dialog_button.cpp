// Waits for a dialog window (class "#32770") with the given caption, writes
// the text of its message control (id 0xFFFF) to a file, and presses the
// button with the given id.
//   press_dialog_button.exe <caption> <button id> <text file> [seconds]
// Exit codes: 0 pressed, 1 usage, 2 no such dialog in time.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 1;
    const wchar_t* caption = argv[1];
    int button = _wtoi(argv[2]);
    int seconds = argc > 4 ? _wtoi(argv[4]) : 30;
    for (int waited = 0; waited < seconds * 10; ++waited) {
        HWND dialog = FindWindowW(L"#32770", caption);
        HWND target = dialog ? GetDlgItem(dialog, button) : nullptr;
        if (target) {
            wchar_t text[2048] = {};
            GetDlgItemTextW(dialog, 0xFFFF, text, 2048);
            FILE* out = _wfopen(argv[3], L"wb");
            if (out) {
                fwrite(text, sizeof(wchar_t), wcslen(text), out);
                fclose(out);
            }
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(target));
            return 0;
        }
        Sleep(100);
    }
    return 2;
}
