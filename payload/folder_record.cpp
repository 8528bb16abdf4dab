/*
 * Keeps a list of up to kMaxNames folder names and stores it as a UTF-16 file that starts with a
 * byte-order mark and has one name per CR LF line. Add turns "/" into "\", strips trailing
 * separators and ignores names already present in any letter case. Read splits the file in place
 * and passes each line through Add. Write builds a complete staged file beside the record and then
 * replaces the record with it. FolderRecordUpdate merges the record on disk with the additions,
 * and its destructor undoes that write unless Keep was called.
 */
#include "payload/folder_record.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "common/replace_file.h"
#include "payload/member_files.h"
#include "payload/staging_names.h"
#include "product/path_limits.h"

static_assert(path_limits::Length(kFolderRecordFileName) + path_limits::Length(kStagedSuffix) <=
                  kLongestNameBelowFolder,
              "the record's staged file fits below every target folder");

namespace {
constexpr wchar_t kByteOrderMark = 0xFEFF;

}  // namespace

bool StagedRecordPath(const wchar_t* path, wchar_t* out, size_t outChars) {
    return SuffixedName(path, kStagedSuffix, out, outChars);
}

bool FolderRecord::Add(const wchar_t* name) {
    wchar_t normal[kNameChars];
    if (!name || FAILED(StringCchCopyW(normal, kNameChars, name))) return false;
    size_t length = wcslen(normal);
    // For example, "Help/Sub/" becomes "Help\Sub" and "C:/" becomes "C:\", while a name made only
    // of separators ends up empty and is refused.
    for (size_t i = 0; i < length; ++i)
        if (normal[i] == L'/') normal[i] = L'\\';
    // A drive's root keeps its backslash ("C:\"); other names lose theirs.
    while (length > 0 && IsNameSeparator(normal[length - 1]) && !(length == 3 && normal[1] == L':'))
        normal[--length] = L'\0';
    if (length == 0) return false;
    // A duplicate counts as success and keeps the first spelling's letter case, so AddAll and Read
    // can pass every name through without checking first.
    if (Has(normal)) return true;
    if (m_count == kMaxNames) return false;
    StringCchCopyW(m_names[m_count++], kNameChars, normal);
    return true;
}

void FolderRecord::AddAll(const FolderRecord& other) {
    for (int i = 0; i < other.count(); ++i) Add(other.name(i));
}

bool FolderRecord::Has(const wchar_t* name) const {
    for (int i = 0; i < m_count; ++i)
        if (_wcsicmp(m_names[i], name) == 0) return true;
    return false;
}

bool FolderRecord::Read(const wchar_t* path) {
    m_count = 0;
    ScopedHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    LARGE_INTEGER size = {};
    // A record of kMaxNames names of kNameChars - 1 characters, each followed by CR LF, plus the
    // mark is exactly kFileBytes, so a larger file is no record; an odd size cannot be whole
    // UTF-16 units.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 2 ||
        size.QuadPart > static_cast<LONGLONG>(kFileBytes) || size.QuadPart % 2 != 0)
        return false;
    DWORD bytes = static_cast<DWORD>(size.QuadPart);
    // The extra zeroed character ends the text, so the scan below stops even when the last line
    // has no line break.
    HeapBlock data(bytes + sizeof(wchar_t), HEAP_ZERO_MEMORY);
    DWORD read = 0;
    if (!data.get() || !ReadFile(file.get(), data.get(), bytes, &read, nullptr) || read != bytes) return false;
    wchar_t* text = data.as<wchar_t>();
    if (text[0] != kByteOrderMark) return false;
    wchar_t* line = text + 1;
    // Each CR, LF or the final null ends a line and is overwritten with a null; for "A\r\nB" the
    // names are "A" and "B", and the empty piece between CR and LF is skipped.
    for (wchar_t* p = line;; ++p) {
        if (*p != L'\r' && *p != L'\n' && *p != L'\0') continue;
        bool end = *p == L'\0';
        *p = L'\0';
        if (p > line && static_cast<size_t>(p - line) < kNameChars) Add(line);
        if (end) break;
        line = p + 1;
    }
    return true;
}

bool FolderRecord::Write(const wchar_t* path) const {
    wchar_t staged[kDoublePathChars];
    if (!StagedRecordPath(path, staged, ARRAYSIZE(staged))) return false;
    {
        ScopedHandle file(CreateFileW(staged, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) return false;
        bool ok = WriteAll(file.get(), &kByteOrderMark, sizeof(kByteOrderMark));
        for (int i = 0; ok && i < m_count; ++i)
            ok = WriteAll(file.get(), m_names[i], static_cast<DWORD>(wcslen(m_names[i]) * sizeof(wchar_t))) &&
                 WriteAll(file.get(), L"\r\n", 2 * sizeof(wchar_t));
        ok = ok && FlushFileBuffers(file.get());
        // Whenever a write, the flush or the close fails, the staged file is removed, so only a
        // complete file can ever replace the record.
        if (!file.Close() || !ok) {
            DeleteFileW(staged);
            return false;
        }
    }
    if (ReplaceWithFile(staged, path)) return true;
    DeleteFileW(staged);
    return false;
}

bool FolderRecordPath(const wchar_t* folder, wchar_t* out, size_t outChars) {
    if (SUCCEEDED(StringCchPrintfW(out, outChars, L"%s%s", folder, kFolderRecordFileName))) return true;
    out[0] = L'\0';
    return false;
}

void FolderRecordUpdate::Apply(const wchar_t* folder, const FolderRecord& additions) {
    if (!FolderRecordPath(folder, m_path, kDoublePathChars)) return;
    wchar_t staged[kDoublePathChars];
    // A staged record left by an interrupted run is deleted before the record is read.
    if (StagedRecordPath(m_path, staged, kDoublePathChars)) DeleteFileW(staged);  // an earlier run's
    m_existed = GetFileAttributesW(m_path) != INVALID_FILE_ATTRIBUTES;
    m_before.Read(m_path);
    FolderRecord combined;
    combined.AddAll(m_before);
    combined.AddAll(additions);
    // When the file exists and nothing new is added, nothing is written, m_written stays false,
    // and the destructor leaves the file alone.
    if (m_existed && combined.count() == m_before.count()) return;
    m_written = combined.Write(m_path);
}

// Only a write done by Apply is undone: the earlier names are written back, or the file is deleted
// when there was none before.
FolderRecordUpdate::~FolderRecordUpdate() {
    if (m_kept || !m_written) return;
    if (m_existed)
        m_before.Write(m_path);
    else
        DeleteFileW(m_path);
}
