// Reads entries of a settings file through the profile functions, as the
// viewer and the uninstaller read them, and writes their values into a
// UTF-16LE file, one per line ("<none>" for a missing entry).
//   read_profile.exe <settings file> <out file> <section> <key> [<section> <key> ...]
// Exit codes: 1 usage, 2 the out file could not be written.
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc < 5 || (argc - 3) % 2 != 0) return 1;
    FILE* out = _wfopen(argv[2], L"wb");
    if (!out) return 2;
    bool written = true;
    for (int i = 3; i + 1 < argc; i += 2) {
        static wchar_t value[32768];
        DWORD length = GetPrivateProfileStringW(argv[i], argv[i + 1], L"<none>", value, ARRAYSIZE(value), argv[1]);
        written = fwrite(value, sizeof(wchar_t), length, out) == length && written;
        written = fwrite(L"\n", sizeof(wchar_t), 1, out) == 1 && written;
    }
    return fclose(out) == 0 && written ? 0 : 2;
}
