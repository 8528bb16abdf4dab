// Stand-in for the viewer's plug-in and language libraries: a DLL that
// loads and unloads cleanly. What identifies it is its version resource.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
