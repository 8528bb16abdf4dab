// Stand-in for the uninstaller "gm_uninstall.exe" until the real one is
// written: it removes nothing and says so. With "/silent" it shows no window
// and ends with exit code 1 (nothing was uninstalled).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    bool silent = commandLine && lstrcmpiW(commandLine, L"/silent") == 0;
    if (!silent)
        MessageBoxW(nullptr,
                    L"Diese Version von Glimmora kann noch nicht automatisch deinstalliert werden.\n\n"
                    L"Bitte l\u00f6schen Sie den Programmordner von Hand.",
                    L"Glimmora deinstallieren", MB_OK | MB_ICONINFORMATION);
    return 1;
}
