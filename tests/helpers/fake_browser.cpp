// A stand-in for a web browser: registered as the program that opens an
// address, it appends its whole command line (UTF-8, one line) to the file
// named by its first argument and ends.
#include <stdio.h>
#include <windows.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 2) return 2;
    FILE* log = _wfopen(args[1], L"ab");
    if (!log) return 3;
    char line[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, line, sizeof(line) - 1, nullptr, nullptr);
    fprintf(log, "%s\n", line);
    fclose(log);
    LocalFree(args);
    return 0;
}
