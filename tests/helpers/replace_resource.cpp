// Replaces one resource of a program file with the bytes of another file.
//   replace_resource.exe <program> <type name> <numeric id> <data file>
// Every language of that resource gets the new bytes. Exit codes: 0 replaced,
// 1 usage, 2 data unreadable, 3 update failed, 4 no such resource.
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include "read_whole_file.h"

static BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 1;
    std::string data;
    if (!ReadWholeFile(argv[4], &data)) return 2;

    WORD id = static_cast<WORD>(_wtoi(argv[3]));
    std::vector<WORD> languages;
    HMODULE program = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!program) return 3;
    EnumResourceLanguagesW(program, argv[2], MAKEINTRESOURCEW(id), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    FreeLibrary(program);
    if (languages.empty()) return 4;

    HANDLE update = BeginUpdateResourceW(argv[1], FALSE);
    if (!update) return 3;
    BOOL ok = TRUE;
    for (WORD language : languages)
        ok = ok && UpdateResourceW(update, argv[2], MAKEINTRESOURCEW(id), language, data.data(),
                                   static_cast<DWORD>(data.size()));
    if (!EndUpdateResourceW(update, !ok) || !ok) return 3;
    return 0;
}
