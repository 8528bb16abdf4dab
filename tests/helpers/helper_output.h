// The output file of the helpers that drive and read the wizard: UTF-8
// lines, texts escaped so that each stays on its line.
#pragma once
#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

// The open output file (set by the program's wmain).
inline FILE*& HelperOutput() {
    static FILE* out = nullptr;
    return out;
}

inline void Write(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(HelperOutput(), format, args);
    va_end(args);
    fflush(HelperOutput());
}

// A wide text as UTF-8 with "\\", "\n" and "\r" escaped; with fields also
// "|" (a field separator) and control characters and U+FFFF as "\uXXXX".
inline void WriteText(const wchar_t* text, bool fields = false) {
    for (const wchar_t* p = text; *p; ++p) {
        if (*p == L'\\') Write("\\\\");
        else if (*p == L'\n') Write("\\n");
        else if (*p == L'\r') Write("\\r");
        else if (fields && *p == L'|') Write("\\|");
        else if (fields && (*p < 0x20 || *p == 0xFFFF)) Write("\\u%04x", static_cast<unsigned>(*p));
        else {
            char bytes[8] = {};
            int n = WideCharToMultiByte(CP_UTF8, 0, p, 1, bytes, sizeof(bytes), nullptr, nullptr);
            fwrite(bytes, 1, n, HelperOutput());
        }
    }
}

// Writes "error <why>" and ends the program with exit code 1.
[[noreturn]] inline void Fail(const char* why) {
    Write("error %s\n", why);
    fclose(HelperOutput());
    ExitProcess(1);
}
