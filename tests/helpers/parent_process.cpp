// Prints the file name of the process that started a running program:
//   parent_process.exe <program file name>
// looks for a process of that file name (the first one found) and prints
// the file name of its parent process, or "(gone)" when that has ended.
// Exit codes: 1 usage, 2 no process of that name.
#include <stdio.h>
#include <windows.h>
#include <tlhelp32.h>

namespace {
// The entry of the process with that id, or of the first one with that
// file name; false when none is found.
bool FindProcess(DWORD id, const wchar_t* name, PROCESSENTRY32W* found) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    bool ok = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !ok; more = Process32NextW(snapshot, &entry)) {
        ok = name ? _wcsicmp(entry.szExeFile, name) == 0 : entry.th32ProcessID == id;
        if (ok) *found = entry;
    }
    CloseHandle(snapshot);
    return ok;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 1;
    PROCESSENTRY32W program = {}, parent = {};
    if (!FindProcess(0, argv[1], &program)) return 2;
    if (!FindProcess(program.th32ParentProcessID, nullptr, &parent)) {
        printf("(gone)\n");
        return 0;
    }
    printf("%ls\n", parent.szExeFile);
    return 0;
}
