#include "settings/settings_copy.h"

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include <optional>

#include "common/file_io.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "common/replace_file.h"
#include "common/contained_folder.h"
#include "product/product.h"
#include "settings/settings_utf16.h"

namespace {
constexpr size_t kCopyChunkBytes = 64 * 1024;
// The longest list of section names or section text read back whole.
constexpr DWORD kMaxListChars = 16 * 1024 * 1024;
// Room for a written value read back, to see that it is not longer.
constexpr DWORD kValueChars = kDoublePathChars;
const wchar_t kMissing[] = L"\x01";

// Copies the rest of source into a new file at target, byte for byte. True
// when all of it reached the disk; otherwise the target is removed.
bool CopyBytes(FILE* source, const wchar_t* target) {
    // Never written through a link of its name (the settings folder may
    // be one that users can change).
    ScopedFile out(WritingStreamOf(CreateFreshFile(target, GENERIC_WRITE, 0)));
    if (!out.get()) return false;
    HeapBlock chunk(kCopyChunkBytes);
    bool written = chunk.get() != nullptr;
    ULONGLONG bytes = 0;
    while (written) {
        size_t length = fread(chunk.get(), 1, kCopyChunkBytes, source);
        if (length == 0) break;
        written = fwrite(chunk.get(), 1, length, out.get()) == length;
        bytes += length;
    }
    written = !ferror(source) && written;
    // The run-time library may report a close as successful although its
    // last buffered bytes could not be written (a full disk).
    written = out.Close() && written && HasFileSize(target, bytes);
    if (!written) _wremove(target);
    return written;
}

// Lets the profile functions forget what they keep of a file, so that the
// next call reads it from the disk (the documented flush; it reports no
// result).
void ForgetProfile(const wchar_t* path) {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
}

// A list of null-terminated lines as a profile function writes it, ended
// by an empty line, read whole: the buffer grows until the list fits.
class ProfileList {
public:
    // read(buffer, chars) is the profile function; it gives chars - 2 when
    // the list was cut.
    template <typename Read>
    bool Fill(Read read) {
        for (DWORD chars = 4096; chars <= kMaxListChars; chars *= 4) {
            m_text.emplace(chars * sizeof(wchar_t), HEAP_ZERO_MEMORY);  // the smaller block is freed first
            if (!m_text->get()) return false;
            if (read(m_text->as<wchar_t>(), chars) < chars - 2) return true;
        }
        return false;
    }
    const wchar_t* first() const { return m_text->as<wchar_t>(); }
    static const wchar_t* Next(const wchar_t* line) { return line + wcslen(line) + 1; }

private:
    std::optional<HeapBlock> m_text;
};

// Whether a value read back is the one written: the profile functions drop
// blanks at both ends and one pair of enclosing quotes.
bool IsValueReadBack(const wchar_t* readBack, const wchar_t* written) {
    auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    const wchar_t* start = written;
    const wchar_t* end = written + wcslen(written);
    while (start < end && blank(*start)) ++start;
    while (end > start && blank(end[-1])) --end;
    if (end - start >= 2 && (*start == L'"' || *start == L'\'') && end[-1] == *start) {
        ++start;
        --end;
    }
    size_t length = static_cast<size_t>(end - start);
    return wcslen(readBack) == length && wmemcmp(readBack, start, length) == 0;
}

bool ReadSection(ProfileList* list, const wchar_t* section, const wchar_t* file) {
    return list->Fill([&](wchar_t* buffer, DWORD chars) {
        return GetPrivateProfileSectionW(section, buffer, chars, file);
    });
}
}  // namespace

bool SettingsCopy::Begin(const wchar_t* path, bool wide) {
    Discard();
    if (FAILED(StringCchCopyW(m_file, kPathChars, path))) return false;
    ComposePathParts(path, m_copy, kPathChars, kPathDrive | kPathDirectory);
    if (FAILED(StringCchCatW(m_copy, kPathChars, kSettingsTempFileName))) return false;
    // Whatever the profile functions remember of an earlier copy of that
    // name is not this one.
    ForgetProfile(m_copy);

    ScopedFile source(_wfopen(m_file, L"rb"));
    if (!source.get() && IsExistingFile(m_file)) return false;  // there, but not to be read
    bool made = true;
    if (!source.get()) {
        // No file yet: the profile functions create the copy, in the ANSI
        // code page, unless wide text is to be kept.
        int pieces = 0;
        _wremove(m_copy);
        made = !wide || WriteSettingsInUtf16(nullptr, m_copy, &pieces);
    } else {
        int pieces = 0;
        made = (wide && !StartsWithUtf16Mark(source.get())) ? WriteSettingsInUtf16(source.get(), m_copy, &pieces)
                                                            : CopyBytes(source.get(), m_copy);
    }
    m_begun = made;
    m_intact = made;
    m_writtenCount = 0;
    return made;
}

bool SettingsCopy::IsFor(const wchar_t* path) const {
    if (!m_begun) return false;
    wchar_t mine[kPathChars] = {};
    wchar_t other[kPathChars] = {};
    DWORD mineLength = GetFullPathNameW(m_file, kPathChars, mine, nullptr);
    DWORD otherLength = GetFullPathNameW(path, kPathChars, other, nullptr);
    if (mineLength == 0 || mineLength >= kPathChars || otherLength == 0 || otherLength >= kPathChars)
        return _wcsicmp(m_file, path) == 0;
    return _wcsicmp(mine, other) == 0;
}

void SettingsCopy::WriteEntry(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    if (!m_begun) return;
    // A key that cannot be deleted (a file not made yet, on some systems)
    // changes nothing; a value that cannot be written leaves a copy that
    // lacks it.
    if (!WritePrivateProfileStringW(section, key, value, m_copy) && value) m_intact = false;
    if (m_writtenCount == kMaxEntries) {
        m_intact = false;  // not to be checked: not to be taken
        return;
    }
    m_written[m_writtenCount++] = {section, key, value};
}

bool SettingsCopy::IsWritten(const wchar_t* section, const wchar_t* line) const {
    const wchar_t* end = wcschr(line, L'=');
    size_t keyLength = end ? static_cast<size_t>(end - line) : wcslen(line);
    for (int i = 0; i < m_writtenCount; ++i) {
        const Entry& entry = m_written[i];
        if (_wcsicmp(entry.Section, section) == 0 && wcslen(entry.Key) == keyLength &&
            _wcsnicmp(entry.Key, line, keyLength) == 0)
            return true;
    }
    return false;
}

bool SettingsCopy::HoldsEverything() const {
    for (int i = 0; i < m_writtenCount; ++i) {
        const Entry& entry = m_written[i];
        wchar_t value[kValueChars] = {};
        GetPrivateProfileStringW(entry.Section, entry.Key, kMissing, value, kValueChars, m_copy);
        if (!IsValueReadBack(value, entry.Value ? entry.Value : kMissing)) return false;
    }
    if (!IsExistingFile(m_file)) return true;
    ProfileList sections;
    if (!sections.Fill([&](wchar_t* buffer, DWORD chars) {
            return GetPrivateProfileSectionNamesW(buffer, chars, m_file);
        }))
        return false;
    for (const wchar_t* section = sections.first(); *section; section = ProfileList::Next(section)) {
        ProfileList before;
        ProfileList after;
        if (!ReadSection(&before, section, m_file) || !ReadSection(&after, section, m_copy)) return false;
        // Line by line, the written keys aside.
        const wchar_t* was = before.first();
        const wchar_t* is = after.first();
        for (;;) {
            while (*was && IsWritten(section, was)) was = ProfileList::Next(was);
            while (*is && IsWritten(section, is)) is = ProfileList::Next(is);
            if (wcscmp(was, is) != 0) return false;
            if (!*was) break;
            was = ProfileList::Next(was);
            is = ProfileList::Next(is);
        }
    }
    return true;
}

void SettingsCopy::ReadEntry(const wchar_t* section, const wchar_t* key, wchar_t* value) const {
    value[0] = L'\0';
    GetPrivateProfileStringW(section, key, L"", value, kPathChars, m_begun ? m_copy : m_file);
}

bool SettingsCopy::Commit() {
    if (!m_begun) return false;
    ForgetProfile(m_copy);
    if (!m_intact) {
        Discard();
        return false;
    }
    // Only deletions of keys that were not there: the file needs no change.
    if (!IsExistingFile(m_copy)) {
        m_begun = false;
        return true;
    }
    bool complete = HoldsEverything();
    ForgetProfile(m_copy);
    ForgetProfile(m_file);
    if (!complete) {
        Discard();
        return false;
    }
    m_begun = false;
    if (ReplaceWithFile(m_copy, m_file)) return true;
    _wremove(m_copy);
    return false;
}

void SettingsCopy::Discard() {
    if (!m_begun) return;
    ForgetProfile(m_copy);
    _wremove(m_copy);
    m_begun = false;
    m_intact = false;
}
