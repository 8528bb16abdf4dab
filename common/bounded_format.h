// Formatting into fixed buffers where a text that does not fit must not be
// used at all: a cut-off path or key would name something else.
#pragma once
#include <stddef.h>
#include <windows.h>
#include <strsafe.h>

#include "common/path_text.h"

// Formats into out (outChars characters). Returns true when the whole text
// fits; otherwise out is left empty and the caller skips what needed it.
template <typename... Args>
bool FormatFits(wchar_t* out, size_t outChars, const wchar_t* pattern, Args... args) {
    if (outChars == 0) return false;
    if (SUCCEEDED(StringCchPrintfW(out, outChars, pattern, args...))) return true;
    out[0] = L'\0';
    return false;
}

template <size_t N, typename... Args>
bool FormatFits(wchar_t (&out)[N], const wchar_t* pattern, Args... args) {
    return FormatFits(out, N, pattern, args...);
}

// Room for registry texts that hold a path and more (commands, icon values,
// quoted paths): a path may use its full 259 characters and still fit.
constexpr size_t kCommandChars = kDoublePathChars;
