// Starts a program the way a deployment tool does: the command line read
// from a file (UTF-8) and given to CreateProcessW unchanged, so that quotes
// and blanks arrive exactly as written; optionally in a given current
// directory. Waits for the program and ends with its exit code, which it
// also prints, whole, as "exit code N" (Wine hands on only its low byte).
//
//   run_command_line LINE_FILE [CURRENT_DIRECTORY]
//
// Codes of its own: 250 bad arguments, 251 the file cannot be read, 252 the
// program cannot be started.
#include <stdio.h>
#include <windows.h>

#include <string>

#include "read_whole_file.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || argc > 3) return 250;
    std::string bytes;
    if (!ReadWholeFile(argv[1], &bytes)) return 251;
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    if (bytes.empty()) return 251;
    int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), nullptr, 0);
    if (chars <= 0) return 251;
    std::wstring line(chars, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &line[0], chars);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, argc == 3 ? argv[2] : nullptr,
                        &startup, &process))
        return 252;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    printf("exit code %lu\n", static_cast<unsigned long>(code));
    fflush(stdout);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}
