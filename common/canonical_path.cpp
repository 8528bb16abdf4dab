#include "common/canonical_path.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/path_text.h"

namespace {
constexpr size_t kWorkChars = kDoublePathChars;
constexpr size_t kPrefixChars = 4;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Whether path starts with a device prefix; literal tells the forms that the
// system hands on without normalising them ("\\?\" exactly, and "\??\").
bool ReadDevicePrefix(const wchar_t* path, bool* literal) {
    if (!path || !path[0] || !path[1] || !path[2]) return false;
    if (IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.') &&
        IsSeparator(path[3])) {
        *literal = path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' && path[3] == L'\\';
        return true;
    }
    if (path[0] == L'\\' && path[1] == L'?' && path[2] == L'?' && path[3] == L'\\') {
        *literal = true;
        return true;
    }
    return false;
}

// Whether a literal path's levels read the same in the plain form: none is
// "." or "..", none ends in a dot or a blank, and no "/" (a character of a
// name there, a separator in the plain form).
bool LiteralLevelsArePlain(const wchar_t* levels) {
    const wchar_t* start = levels;
    for (const wchar_t* p = levels;; ++p) {
        if (*p == L'/') return false;
        if (*p != L'\\' && *p != L'\0') continue;
        size_t length = static_cast<size_t>(p - start);
        if (length > 0 && (start[length - 1] == L'.' || start[length - 1] == L' ')) return false;
        if (!*p) return true;
        start = p + 1;
    }
}

// The levels of full (an absolute path) with runs of separators made one
// backslash and dots and blanks at the end of each level removed; false
// when a level is left empty or out (outChars) is too small.
bool TidyLevels(const wchar_t* full, wchar_t* out, size_t outChars) {
    size_t used = 0;
    auto put = [&](const wchar_t* text, size_t count) {
        if (used + count >= outChars) return false;
        memcpy(out + used, text, count * sizeof(wchar_t));
        used += count;
        out[used] = L'\0';
        return true;
    };
    out[0] = L'\0';
    const wchar_t* p = full;
    if (IsSeparator(p[0]) && IsSeparator(p[1])) {
        if (!put(L"\\\\", 2)) return false;
        p += 2;
    } else if (IsSeparator(p[0])) {
        if (!put(L"\\", 1)) return false;
        ++p;
    }
    while (*p) {
        const wchar_t* start = p;
        while (*p && !IsSeparator(*p)) ++p;
        size_t length = static_cast<size_t>(p - start);
        bool separatorFollows = *p != L'\0';
        while (IsSeparator(*p)) ++p;
        if (length == 0) continue;
        size_t kept = length;
        while (kept > 0 && (start[kept - 1] == L'.' || start[kept - 1] == L' ')) --kept;
        if (kept == 0) return false;
        if (!put(start, kept)) return false;
        if (separatorFollows && !put(L"\\", 1)) return false;
    }
    return used > 0;
}

// path with its longest existing head in the long form of its levels.
void UseLongForm(wchar_t* path, size_t pathChars) {
    wchar_t longer[kWorkChars];
    DWORD got = GetLongPathNameW(path, longer, kWorkChars);
    if (got > 0 && got < kWorkChars) {
        StringCchCopyW(path, pathChars, longer);
        return;
    }
    // The head up to each separator, longest first.
    for (size_t end = wcslen(path); end-- > 1;) {
        if (path[end] != L'\\') continue;
        wchar_t head[kWorkChars];
        if (FAILED(StringCchCopyNW(head, kWorkChars, path, end + 1))) return;
        got = GetLongPathNameW(head, longer, kWorkChars);
        if (got == 0 || got >= kWorkChars) continue;
        size_t longLength = wcslen(longer);
        if (longLength > 0 && longer[longLength - 1] != L'\\' &&
            FAILED(StringCchCatW(longer, kWorkChars, L"\\")))
            return;
        if (SUCCEEDED(StringCchCatW(longer, kWorkChars, path + end + 1)))
            StringCchCopyW(path, pathChars, longer);
        return;
    }
}

// text in capitals, for a comparison without regard to case.
bool Capitals(const wchar_t* text, wchar_t* out, size_t outChars) {
    if (FAILED(StringCchCopyW(out, outChars, text))) return false;
    size_t length = wcslen(out);
    CharUpperBuffW(out, static_cast<DWORD>(length));
    while (length > 0 && out[length - 1] == L'\\') out[--length] = L'\0';
    return true;
}
}  // namespace

bool HasDevicePrefix(const wchar_t* path) {
    bool literal = false;
    return ReadDevicePrefix(path, &literal);
}

bool PlainPathSpelling(const wchar_t* path, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return false;
    out[0] = L'\0';
    if (!path) return false;
    bool literal = false;
    if (!ReadDevicePrefix(path, &literal)) return SUCCEEDED(StringCchCopyW(out, outChars, path));

    const wchar_t* rest = path + kPrefixChars;
    if (_wcsnicmp(rest, L"UNC", 3) == 0 && IsSeparator(rest[3])) {
        const wchar_t* share = rest + 4;
        if (!share[0] || IsSeparator(share[0])) return false;
        if (literal && !LiteralLevelsArePlain(share)) return false;
        bool fits = SUCCEEDED(StringCchCopyW(out, outChars, L"\\\\")) &&
                    SUCCEEDED(StringCchCatW(out, outChars, share));
        if (!fits) out[0] = L'\0';
        return fits;
    }
    if (!(IsDriveLetter(rest[0]) && rest[1] == L':' && (rest[2] == L'\0' || IsSeparator(rest[2])))) return false;
    if (literal && rest[2] && !LiteralLevelsArePlain(rest + 3)) return false;
    // "\\?\C:" is the drive itself, not its current directory.
    bool fits = rest[2] ? SUCCEEDED(StringCchCopyW(out, outChars, rest))
                        : SUCCEEDED(StringCchCopyNW(out, outChars, rest, 2)) &&
                              SUCCEEDED(StringCchCatW(out, outChars, L"\\"));
    if (fits) return true;
    out[0] = L'\0';
    return false;
}

bool CanonicalPath(const wchar_t* path, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return false;
    out[0] = L'\0';
    wchar_t plain[kWorkChars];
    if (!PlainPathSpelling(path, plain, kWorkChars) || !plain[0]) return false;
    wchar_t full[kWorkChars];
    DWORD length = GetFullPathNameW(plain, kWorkChars, full, nullptr);
    if (length == 0 || length >= kWorkChars) return false;
    // A full path that still holds a prefix (written as "\\.\\?\..."): no
    // plain form.
    if (HasDevicePrefix(full)) return false;
    wchar_t tidy[kWorkChars];
    if (!TidyLevels(full, tidy, kWorkChars)) return false;
    if (SUCCEEDED(StringCchCopyW(out, outChars, tidy))) return true;
    out[0] = L'\0';
    return false;
}

bool ComparablePath(const wchar_t* path, wchar_t* out, size_t outChars) {
    if (!CanonicalPath(path, out, outChars)) return false;
    UseLongForm(out, outChars);
    return true;
}

bool IsSamePath(const wchar_t* a, const wchar_t* b) {
    wchar_t first[kWorkChars], second[kWorkChars];
    if (!ComparablePath(a, first, kWorkChars) || !ComparablePath(b, second, kWorkChars)) return false;
    wchar_t upperFirst[kWorkChars], upperSecond[kWorkChars];
    return Capitals(first, upperFirst, kWorkChars) && Capitals(second, upperSecond, kWorkChars) &&
           wcscmp(upperFirst, upperSecond) == 0;
}
