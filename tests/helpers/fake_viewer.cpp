// A window of the viewer's class "Glimmora", for tests that need a running
// viewer. With a file path as its argument it creates that file once the
// window exists. Ends when its window is closed.
#include <stdio.h>
#include <windows.h>

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"Glimmora";
    if (!RegisterClassW(&windowClass)) return 1;
    HWND window = CreateWindowW(L"Glimmora", L"fake viewer", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, instance, nullptr);
    if (!window) return 2;
    if (commandLine && commandLine[0]) {
        FILE* ready = _wfopen(commandLine, L"wb");
        if (ready) fclose(ready);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
