// Stand-in for the viewer "glimmora32.exe": one top-level window of the
// viewer's class "Glimmora" that shows the command line it was started with,
// in its title and in its client area. Closing the window ends the program.
// When the environment variable GLIMMORA_VIEWER_RECORD names a file, the
// command line is appended to it as one UTF-8 line, for tests that check
// how the viewer was started.
#include <windows.h>

namespace {
const wchar_t kWindowClass[] = L"Glimmora";
const wchar_t kTitlePrefix[] = L"Glimmora - ";
const wchar_t kRecordVariable[] = L"GLIMMORA_VIEWER_RECORD";
const wchar_t* g_commandLine = L"";

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT area;
        GetClientRect(window, &area);
        DrawTextW(dc, g_commandLine, -1, &area, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RecordCommandLine(const wchar_t* commandLine) {
    wchar_t path[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(kRecordVariable, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
    HANDLE heap = GetProcessHeap();
    char* text = bytes > 0 ? static_cast<char*>(HeapAlloc(heap, 0, bytes + 1)) : nullptr;
    if (text) {
        WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, text, bytes, nullptr, nullptr);
        text[bytes - 1] = '\n';
        DWORD written = 0;
        WriteFile(file, text, bytes, &written, nullptr);
        HeapFree(heap, 0, text);
    }
    CloseHandle(file);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
    g_commandLine = commandLine ? commandLine : L"";
    RecordCommandLine(g_commandLine);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassW(&windowClass)) return 1;

    size_t prefixLength = ARRAYSIZE(kTitlePrefix) - 1;
    size_t lineLength = lstrlenW(g_commandLine);
    HANDLE heap = GetProcessHeap();
    wchar_t* title = static_cast<wchar_t*>(
        HeapAlloc(heap, 0, (prefixLength + lineLength + 1) * sizeof(wchar_t)));
    if (!title) return 1;
    CopyMemory(title, kTitlePrefix, prefixLength * sizeof(wchar_t));
    CopyMemory(title + prefixLength, g_commandLine, (lineLength + 1) * sizeof(wchar_t));

    HWND window = CreateWindowExW(0, kWindowClass, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 640, 200, nullptr, nullptr, instance, nullptr);
    HeapFree(heap, 0, title);
    if (!window) return 2;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
