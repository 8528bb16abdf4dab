// Holds the run lock of the setup and the uninstaller with the programs'
// own lock, as another setup's run would, until the process is ended.
// Creates the ready file once it holds it.
//   hold_run_lock.exe <ready file>
// Exit codes: 1 usage, 2 the lock could not be taken.
#include <stdio.h>
#include <windows.h>

#include "common/run_lock.h"
#include "product/product.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 1;
    RunLock lock(kInstallRunLockName, 60000);
    if (!lock.held()) return 2;
    FILE* ready = _wfopen(argv[1], L"wb");
    if (ready) fclose(ready);
    Sleep(INFINITE);
    return 0;
}
