// Holds a named mutex until the process is ended, as another setup's
// installation run would. Creates the ready file once it holds it.
//   hold_mutex.exe <mutex name> <ready file>
// Exit codes: 1 usage, 2 the mutex could not be taken.
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 1;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, argv[1]);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 2;
    FILE* ready = _wfopen(argv[2], L"wb");
    if (ready) fclose(ready);
    Sleep(INFINITE);
    return 0;
}
