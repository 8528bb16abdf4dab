/*
 * Small text helpers for paths, working on wide-character buffers in place or into a caller's
 * buffer. ComposePathParts splits a path at the drive, the last separator and the last dot, then
 * copies back the chosen parts. It uses AppendBackslash so that the directory part ends in a
 * backslash.
 */
#include "common/path_text.h"

#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

const wchar_t* LastSeparator(const wchar_t* path) {
    const wchar_t* last = nullptr;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'/' || *p == L'\\') last = p;
    return last;
}

void TrimSpaces(wchar_t* text) {
    if (!text || !text[0]) return;
    size_t len = wcslen(text);
    while (len > 0 && text[len - 1] == L' ') text[--len] = L'\0';
    // The + 1 moves the terminator too: "  A" (len 3, skip 2) moves 'A' and '\0'.
    if (text[0] == L' ' && len < kPathChars) {
        size_t skip = 0;
        while (text[skip] == L' ') ++skip;
        memmove(text, text + skip, (len - skip + 1) * sizeof(wchar_t));
    }
}

void AppendBackslash(wchar_t* text, size_t textChars) {
    if (!text) return;
    size_t len = wcslen(text);
    // The 258 limit keeps the result within 259 characters, one MAX_PATH path; len + 2 counts the
    // backslash and the terminator.
    if (len >= 1 && len <= 258 && len + 2 <= textChars && text[len - 1] != L'\\') {
        text[len] = L'\\';
        text[len + 1] = L'\0';
    }
}

void ComposePathParts(const wchar_t* path, wchar_t* out, size_t outChars, unsigned parts) {
    if (!out || outChars == 0) return;
    out[0] = L'\0';
    if (!path || !path[0]) return;

    const wchar_t* p = path;
    const wchar_t* driveEnd = p;
    // A drive is only a first character followed by a colon.
    if (p[0] && p[1] == L':') driveEnd = p + 2;

    const wchar_t* dirEnd = driveEnd;  // one past the last separator
    for (const wchar_t* q = driveEnd; *q; ++q)
        if (*q == L'\\' || *q == L'/') dirEnd = q + 1;

    const wchar_t* end = dirEnd + wcslen(dirEnd);
    const wchar_t* extStart = end;
    // The last dot after the last separator starts the extension: "C:\a.b\c.tar.gz" gives the file
    // name "c.tar" and the extension ".gz". Without a dot, the extension is empty.
    for (const wchar_t* q = dirEnd; *q; ++q)
        if (*q == L'.') extStart = q;

    if (parts & kPathDrive)
        StringCchCatNW(out, outChars, p, static_cast<size_t>(driveEnd - p));
    if (parts & kPathDirectory) {
        StringCchCatNW(out, outChars, driveEnd, static_cast<size_t>(dirEnd - driveEnd));
        // AppendBackslash acts on all of out, so kPathDrive | kPathDirectory for "C:a.txt" gives
        // "C:\".
        AppendBackslash(out, outChars);
    }
    if (parts & kPathFileName)
        StringCchCatNW(out, outChars, dirEnd, static_cast<size_t>(extStart - dirEnd));
    if (parts & kPathExtension)
        StringCchCatNW(out, outChars, extStart, static_cast<size_t>(end - extStart));
}
