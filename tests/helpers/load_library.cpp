// Loads libraries by their bare names with the default search order, as a
// program that does not restrict it would (the application's folder first).
//   load_library.exe <library name>...
// Exit codes: 0 all loaded, 1 usage, 2 one was not loaded.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 1;
    for (int i = 1; i < argc; ++i) {
        if (!LoadLibraryW(argv[i])) return 2;
    }
    return 0;
}
