// What the benchmark's extraction programs share: their command line
// (TARGET [RESULT]), the untimed creation of the target folder, and the
// timer that appends "phase_ms=..." to the result file.
#pragma once
#include <stdio.h>
#include <windows.h>

class PhaseTimer {
public:
    PhaseTimer() { QueryPerformanceCounter(&m_begin); }

    void Report(const wchar_t* resultPath, int result) const {
        LARGE_INTEGER end, frequency;
        QueryPerformanceCounter(&end);
        QueryPerformanceFrequency(&frequency);
        if (!resultPath) return;
        FILE* out = _wfopen(resultPath, L"ab");
        if (!out) return;
        fprintf(out, "phase_ms=%.3f result=%d\n",
                (double)(end.QuadPart - m_begin.QuadPart) * 1000.0 / (double)frequency.QuadPart, result);
        fclose(out);
    }

private:
    LARGE_INTEGER m_begin;
};

// Creates every level of an absolute folder path (untimed preparation).
inline void CreateFolderPath(const wchar_t* path) {
    wchar_t partial[MAX_PATH];
    if (lstrlenW(path) >= MAX_PATH) return;
    for (int i = 0; path[i]; ++i) {
        partial[i] = path[i];
        if (path[i + 1] == L'\\' || path[i + 1] == 0) {
            partial[i + 1] = 0;
            CreateDirectoryW(partial, nullptr);
        }
    }
}

// argv[1] (the target folder) and argv[2] (the result file, or null) of the
// program's command line; 0 when no target is given.
inline int ReadBenchArguments(wchar_t* target, size_t targetChars, wchar_t* result, size_t resultChars) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return 0;
    int ok = count >= 2 && lstrlenW(args[1]) < (int)targetChars &&
             (count < 3 || lstrlenW(args[2]) < (int)resultChars);
    if (ok) {
        lstrcpynW(target, args[1], (int)targetChars);
        if (count >= 3) lstrcpynW(result, args[2], (int)resultChars);
    }
    LocalFree(args);
    return ok;
}
