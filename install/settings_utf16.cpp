#include "install/settings_utf16.h"

#include <stdio.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "common/replace_file.h"
#include "payload/contained_folder.h"
#include "product/product.h"

namespace {
// The byte-order mark and the 78-byte header line with an empty line after it.
const wchar_t kUnicodeHeader[] = L"\xFEFF; UNICODE FILE - edit with care ;-)\r\n\r\n";
static_assert((ARRAYSIZE(kUnicodeHeader) - 1) * sizeof(wchar_t) == 2 + 78, "header of 78 bytes");
constexpr size_t kPieceBytes = 2047;
constexpr size_t kPieceUnits = 2048;

// Appends count UTF-16 units to out as little-endian bytes, and counts them
// in *bytes.
bool WriteUnits(FILE* out, const wchar_t* units, size_t count, ULONGLONG* bytes) {
    *bytes += count * sizeof(wchar_t);
    return fwrite(units, sizeof(wchar_t), count, out) == count;
}
}  // namespace

bool WriteSettingsInUtf16(FILE* source, const wchar_t* target, int* pieces, bool* created) {
    *pieces = 0;
    // Never written through a link of its name (the settings folder may
    // be one that users can change).
    ScopedFile out(WritingStreamOf(CreateFreshFile(target, GENERIC_WRITE, 0)));
    if (created) *created = out.get() != nullptr;
    if (!out.get()) return false;

    ULONGLONG bytes = 0;
    bool written = WriteUnits(out.get(), kUnicodeHeader, ARRAYSIZE(kUnicodeHeader) - 1, &bytes);

    // One line, or a piece of kPieceBytes of a longer one, at a time.
    char piece[kPieceBytes];
    wchar_t units[kPieceUnits];
    while (written && source) {
        size_t length = 0;
        int c = 0;
        while (length < kPieceBytes && (c = getc(source)) != EOF) {
            piece[length++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        if (length == 0) break;
        int count = MultiByteToWideChar(CP_ACP, 0, piece, static_cast<int>(length), units, kPieceUnits - 1);
        written = count > 0 && WriteUnits(out.get(), units, static_cast<size_t>(count), &bytes);
        ++*pieces;
    }
    written = !(source && ferror(source)) && written;
    written = out.Close() && written && HasFileSize(target, bytes);
    if (!written) _wremove(target);
    return written;
}

bool StartsWithUtf16Mark(FILE* file) {
    unsigned char mark[2] = {};
    bool unicode = fread(mark, 1, 2, file) == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
    rewind(file);
    return unicode;
}

bool HoldsInAnsiCodePage(const wchar_t* text) {
    int wideLength = static_cast<int>(wcslen(text));
    if (wideLength == 0) return true;
    // A code page without best-fit control (UTF-8 as the ANSI code page)
    // refuses the flag: the text then counts as not held.
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, wideLength, nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0 || usedDefault) return false;
    HeapBlock narrow(static_cast<size_t>(bytes));
    HeapBlock back(static_cast<size_t>(wideLength) * sizeof(wchar_t));
    if (!narrow.get() || !back.get()) return false;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, wideLength, narrow.as<char>(), bytes, nullptr,
                            &usedDefault) != bytes || usedDefault)
        return false;
    return MultiByteToWideChar(CP_ACP, 0, narrow.as<char>(), bytes, back.as<wchar_t>(), wideLength) == wideLength &&
           wmemcmp(back.as<wchar_t>(), text, static_cast<size_t>(wideLength)) == 0;
}

int ConvertSettingsFileToUnicode(const wchar_t* path) {
    if (!path || !path[0]) return 1;
    ScopedFile source(_wfopen(path, L"rb"));
    if (!source.get()) return 1;
    if (StartsWithUtf16Mark(source.get())) return 1;  // UTF-16 already

    wchar_t tempPath[kPathChars] = {};
    ComposePathParts(path, tempPath, kPathChars, kPathDrive | kPathDirectory);
    if (FAILED(StringCchCatW(tempPath, kPathChars, kSettingsTempFileName))) return 1;
    // A conversion that did not reach the disk in full never replaces the file.
    int pieces = 0;
    bool created = false;
    bool written = WriteSettingsInUtf16(source.get(), tempPath, &pieces, &created);
    source.Close();
    if (!written) return created ? 0 : 1;
    if (pieces == 0) {
        _wremove(tempPath);
        return 1;
    }
    return ReplaceWithFile(tempPath, path) ? 1 : 0;
}
