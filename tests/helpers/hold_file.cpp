// Holds a file open without sharing until the process is ended, as a program
// that uses the file would; with "read", for reading and sharing reads, as a
// program that only reads it would. Creates the ready file once the file is
// open.
//   hold_file.exe <file> <ready file> [read]
// Exit codes: 1 usage, 2 the file could not be opened.
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && !(argc == 4 && wcscmp(argv[3], L"read") == 0)) return 1;
    bool reading = argc == 4;
    HANDLE file = CreateFileW(argv[1], reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                              reading ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    FILE* ready = _wfopen(argv[2], L"wb");
    if (ready) fclose(ready);
    Sleep(INFINITE);
    return 0;
}
