// Stand-in for the slideshow helper "Plugins/Slideshow.exe": a program that
// starts and ends at once with exit code 0.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return 0; }
