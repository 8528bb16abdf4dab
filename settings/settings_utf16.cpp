#include "settings/settings_utf16.h"

#include <stdio.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "settings/settings_copy.h"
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

SettingsTextForm ReadSettingsTextForm(FILE* file) {
    unsigned char mark[3] = {};
    size_t got = fread(mark, 1, 3, file);
    rewind(file);
    if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) return SettingsTextForm::kUtf16Le;
    if (got >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) return SettingsTextForm::kUtf16Be;
    if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) return SettingsTextForm::kUtf8;
    return SettingsTextForm::kAnsi;
}

namespace {
// The bytes at the end of piece (length bytes) that begin a UTF-8 sequence
// the piece does not hold whole: 0 to 3.
size_t IncompleteUtf8Tail(const char* piece, size_t length) {
    for (size_t back = 1; back <= 3 && back <= length; ++back) {
        unsigned char c = static_cast<unsigned char>(piece[length - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        size_t needed = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        return needed > back ? back : 0;
    }
    return 0;
}

// Converts the pieces of an 8-bit text (the ANSI code page, or UTF-8 after
// its mark) and writes them as UTF-16LE.
bool WriteBytePieces(FILE* source, UINT codePage, FILE* out, ULONGLONG* bytes, int* pieces) {
    // One line, or a piece of kPieceBytes of a longer one, at a time; a
    // UTF-8 sequence cut by the piece's end is carried into the next piece.
    char piece[kPieceBytes];
    wchar_t units[kPieceUnits];
    size_t carried = 0;
    for (;;) {
        size_t length = carried;
        int c = 0;
        while (length < kPieceBytes && (c = getc(source)) != EOF) {
            piece[length++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        if (length == 0) return true;
        size_t tail = codePage == CP_UTF8 && c != EOF && c != '\n' ? IncompleteUtf8Tail(piece, length) : 0;
        // UTF-8 is taken strictly: a byte that is no UTF-8 fails the
        // conversion instead of turning into a replacement character.
        DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        int count = MultiByteToWideChar(codePage, flags, piece, static_cast<int>(length - tail), units, kPieceUnits - 1);
        if (count <= 0 || !WriteUnits(out, units, static_cast<size_t>(count), bytes)) return false;
        ++*pieces;
        memmove(piece, piece + length - tail, tail);
        carried = tail;
        if (c == EOF && tail == 0) return true;
    }
}

// Writes the UTF-16BE text after its mark as UTF-16LE; an odd last byte
// fails the conversion.
bool WriteSwappedUnits(FILE* source, FILE* out, ULONGLONG* bytes, int* pieces) {
    unsigned char pair[2 * kPieceUnits];
    wchar_t units[kPieceUnits];
    for (;;) {
        size_t got = fread(pair, 1, sizeof(pair), source);
        if (got == 0) return true;
        if (got % 2 != 0) return false;
        for (size_t i = 0; i < got / 2; ++i)
            units[i] = static_cast<wchar_t>((pair[2 * i] << 8) | pair[2 * i + 1]);
        if (!WriteUnits(out, units, got / 2, bytes)) return false;
        ++*pieces;
    }
}
}  // namespace

bool WriteSettingsInUtf16(FILE* source, const wchar_t* target, int* pieces, bool* created) {
    *pieces = 0;
    SettingsTextForm form = source ? ReadSettingsTextForm(source) : SettingsTextForm::kAnsi;
    ScopedFile out(_wfopen(target, L"wb"));
    if (created) *created = out.get() != nullptr;
    if (!out.get()) return false;

    ULONGLONG bytes = 0;
    bool written = WriteUnits(out.get(), kUnicodeHeader, ARRAYSIZE(kUnicodeHeader) - 1, &bytes);
    if (written && source) {
        // The text after its byte-order mark, decoded as the mark says.
        switch (form) {
            case SettingsTextForm::kAnsi:
                written = WriteBytePieces(source, CP_ACP, out.get(), &bytes, pieces);
                break;
            case SettingsTextForm::kUtf8:
                written = fseek(source, 3, SEEK_SET) == 0 && WriteBytePieces(source, CP_UTF8, out.get(), &bytes, pieces);
                break;
            case SettingsTextForm::kUtf16Be:
                written = fseek(source, 2, SEEK_SET) == 0 && WriteSwappedUnits(source, out.get(), &bytes, pieces);
                break;
            case SettingsTextForm::kUtf16Le:
                written = false;  // the form itself: nothing to convert
                break;
        }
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
    {
        ScopedFile source(_wfopen(path, L"rb"));
        if (!source.get()) return 1;
        if (StartsWithUtf16Mark(source.get())) return 1;  // UTF-16 already
        if (getc(source.get()) == EOF) return 1;         // nothing to convert
    }
    // The converted text is made beside the file, read back through the
    // profile functions entry by entry against the file, and put in place
    // only when every entry reads the same; otherwise the copy goes and the
    // file stays as it was (also when the replacement itself fails).
    SettingsCopy copy;
    if (!copy.Begin(path, true)) return 0;
    return copy.Commit() ? 1 : 0;
}
