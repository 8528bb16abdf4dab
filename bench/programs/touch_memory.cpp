// Calibrates the working-set measurement: touches as many megabytes as the
// command line says, holds them for a moment and returns.
#include <stdlib.h>
#include <string.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    SIZE_T bytes = (SIZE_T)_wtoi(commandLine) << 20;
    void* block = bytes ? VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE) : nullptr;
    if (!block) return 1;
    memset(block, 1, bytes);
    Sleep(50);
    VirtualFree(block, 0, MEM_RELEASE);
    return 0;
}
