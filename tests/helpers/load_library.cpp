// Loads a library by its bare name with the default search order, as a
// program that does not restrict it would (the application's folder first).
//   load_library.exe <library name>
// Exit codes: 0 loaded, 1 usage, 2 not loaded.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 1;
    return LoadLibraryW(argv[1]) ? 0 : 2;
}
