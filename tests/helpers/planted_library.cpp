// A library planted beside a program under the name of a system library
// (version.dll, UxTheme.dll): when any process loads it, it leaves
// "<its own file name>.loaded" beside itself, so a test sees the load even
// when the loader gives up on it afterwards for lack of the exports wanted.
#include <windows.h>
#include <strsafe.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH + 16] = {};
    DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return TRUE;
    if (FAILED(StringCchCatW(path, ARRAYSIZE(path), L".loaded"))) return TRUE;
    HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    return TRUE;
}
