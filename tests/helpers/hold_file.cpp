// Holds a file open without sharing until the process is ended, as a program
// that uses the file would. Creates the ready file once the file is open.
//   hold_file.exe <file> <ready file>
// Exit codes: 1 usage, 2 the file could not be opened.
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 1;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    FILE* ready = _wfopen(argv[2], L"wb");
    if (ready) fclose(ready);
    Sleep(INFINITE);
    return 0;
}
