// Starts one program and measures it from inside Wine; appends one line of
// "name=value" fields to the result file.
//
//   launch run    RESULT PROGRAM [ARGS...]        time from CreateProcess to exit,
//                                                 exit code
//   launch memory RESULT PROGRAM [ARGS...]        as run, and the peak working
//                                                 set, sampled every millisecond
//   launch window RESULT TITLE PROGRAM [ARGS...]  time until a visible top-level
//                                                 window of the program with
//                                                 that title holds a visible
//                                                 dialog page (at most 60 s);
//                                                 then ends it
//   launch hold                                   keeps the prefix's desktop alive
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <psapi.h>

#include <string>

namespace {
constexpr double kWindowTimeoutMs = 60000.0;

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (double)(to.QuadPart - from.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

// The command line of argv[first..], each argument quoted when it has a blank.
std::wstring JoinArguments(int argc, wchar_t** argv, int first) {
    std::wstring line;
    for (int i = first; i < argc; ++i) {
        if (!line.empty()) line += L' ';
        if (wcschr(argv[i], L' ')) {
            line += L'"';
            line += argv[i];
            line += L'"';
        } else {
            line += argv[i];
        }
    }
    return line;
}

struct WindowSearch {
    DWORD processId;
    const wchar_t* title;
    bool found;
};

BOOL CALLBACK HasVisiblePage(HWND child, LPARAM result) {
    wchar_t className[32];
    if (IsWindowVisible(child) && GetClassNameW(child, className, 32) && wcscmp(className, L"#32770") == 0) {
        *reinterpret_cast<bool*>(result) = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchWindow(HWND window, LPARAM state) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(state);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    wchar_t text[128];
    if (GetWindowTextW(window, text, 128) <= 0 || wcscmp(text, search->title) != 0) return TRUE;
    bool page = false;
    EnumChildWindows(window, HasVisiblePage, reinterpret_cast<LPARAM>(&page));
    if (!page) return TRUE;
    search->found = true;
    return FALSE;
}

int Report(const wchar_t* resultPath, const char* line) {
    FILE* out = _wfopen(resultPath, L"ab");
    if (!out) return 3;
    fputs(line, out);
    fputs("\n", out);
    fclose(out);
    return 0;
}

int Launch(const wchar_t* mode, const wchar_t* resultPath, const wchar_t* title, std::wstring commandLine) {
    STARTUPINFOW startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    LARGE_INTEGER begin, end;
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return Report(resultPath, "error=CreateProcess") == 0 ? 4 : 3;

    bool sampling = wcscmp(mode, L"memory") == 0;
    char line[256];
    if (wcscmp(mode, L"window") == 0) {
        WindowSearch search = {process.dwProcessId, title, false};
        while (!search.found && WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
            EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
            QueryPerformanceCounter(&end);
            if (Milliseconds(begin, end) > kWindowTimeoutMs) break;
        }
        QueryPerformanceCounter(&end);
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, INFINITE);
        snprintf(line, sizeof(line), "elapsed_ms=%.3f shown=%d", Milliseconds(begin, end), search.found ? 1 : 0);
    } else {
        // The peak is read while the process lives: once it has ended, Wine
        // no longer finds its counters (GetProcessMemoryInfo gives 0 or
        // another process's figures). The peak only grows, so the last
        // sample is at most a millisecond's growth short of the true peak.
        SIZE_T peak = 0;
        PROCESS_MEMORY_COUNTERS counters;
        while (WaitForSingleObject(process.hProcess, sampling ? 1 : INFINITE) == WAIT_TIMEOUT) {
            memset(&counters, 0, sizeof(counters));
            counters.cb = sizeof(counters);
            if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof(counters)) &&
                counters.PeakWorkingSetSize > peak)
                peak = counters.PeakWorkingSetSize;
        }
        QueryPerformanceCounter(&end);
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        if (sampling)
            snprintf(line, sizeof(line), "elapsed_ms=%.3f exit=%lu peak_ws=%llu", Milliseconds(begin, end),
                     (unsigned long)exitCode, (unsigned long long)peak);
        else
            snprintf(line, sizeof(line), "elapsed_ms=%.3f exit=%lu", Milliseconds(begin, end),
                     (unsigned long)exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return Report(resultPath, line);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && wcscmp(argv[1], L"hold") == 0) {
        GetDesktopWindow();
        Sleep(INFINITE);
        return 0;
    }
    if (argc >= 4 && (wcscmp(argv[1], L"run") == 0 || wcscmp(argv[1], L"memory") == 0))
        return Launch(argv[1], argv[2], nullptr, JoinArguments(argc, argv, 3));
    if (argc >= 5 && wcscmp(argv[1], L"window") == 0)
        return Launch(argv[1], argv[2], argv[3], JoinArguments(argc, argv, 4));
    fputs("usage: launch run|memory RESULT PROGRAM [ARGS...] | window RESULT TITLE PROGRAM [ARGS...] | hold\n",
          stderr);
    return 2;
}
