#include "payload/archive_temp_copy.h"

#include <wchar.h>
#include <strsafe.h>

#include "common/file_io.h"

namespace {
// Unique names tried for the temporary file when its own name is taken.
constexpr unsigned kUniqueTempNames = 100;
// Below this size the archive is written at once: starting a thread costs
// more than the write (measured under Wine: about 2.5 ms more for the
// 0.14 MB stand-in archive, 5.5 ms less at 6 MB).
constexpr DWORD kThreadedCopyBytes = 2u << 20;

// The extension's start in a file name (its last "."), or the name's end.
const wchar_t* ExtensionOf(const wchar_t* name) {
    const wchar_t* dot = wcsrchr(name, L'.');
    return dot ? dot : name + wcslen(name);
}

// True when name is stem "-" digits extension of tempFileName.
bool IsUniqueTempName(const wchar_t* name, const wchar_t* tempFileName) {
    const wchar_t* extension = ExtensionOf(tempFileName);
    size_t stem = static_cast<size_t>(extension - tempFileName);
    if (_wcsnicmp(name, tempFileName, stem) != 0 || name[stem] != L'-') return false;
    const wchar_t* p = name + stem + 1;
    const wchar_t* digits = p;
    while (*p >= L'0' && *p <= L'9') ++p;
    return p > digits && _wcsicmp(p, extension) == 0;
}

// The temporary file for the archive: tempFileName in the temporary folder,
// or a unique name beside it when that one cannot be created (a folder of
// that name, a file held open). path (kTempPathChars) gets its path, or ""
// when no file was created.
HANDLE CreateTempFile(const wchar_t* tempFileName, wchar_t* path) {
    if (!BuildTempFilePath(tempFileName, path)) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    for (unsigned n = 1; file == INVALID_HANDLE_VALUE && n <= kUniqueTempNames; ++n) {
        wchar_t unique[kTempPathChars];
        if (!UniqueTempFileName(tempFileName, n, unique, kTempPathChars) || !BuildTempFilePath(unique, path))
            break;
        file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (error != ERROR_SUCCESS && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
            error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            break;  // the folder itself refuses: no name will do
    }
    if (file == INVALID_HANDLE_VALUE) path[0] = L'\0';
    return file;
}
}  // namespace

int BuildTempFilePath(const wchar_t* fileName, wchar_t* out) {
    out[0] = L'\0';
    DWORD length = GetTempPathW(kTempPathChars - 1, out);
    bool fits = length > 0 && length < kTempPathChars - 1;
    if (fits && out[length - 1] != L'\\') fits = SUCCEEDED(StringCchCatW(out, kTempPathChars, L"\\"));
    if (fits) fits = SUCCEEDED(StringCchCatW(out, kTempPathChars, fileName));
    if (!fits) out[0] = L'\0';
    return fits ? 1 : 0;
}

bool UniqueTempFileName(const wchar_t* tempFileName, unsigned n, wchar_t* out, size_t outChars) {
    const wchar_t* extension = ExtensionOf(tempFileName);
    int stem = static_cast<int>(extension - tempFileName);
    return SUCCEEDED(StringCchPrintfW(out, outChars, L"%.*s-%u%s", stem, tempFileName, n, extension));
}

void RemoveTempCopies(const wchar_t* tempFileName) {
    wchar_t path[kTempPathChars];
    if (!BuildTempFilePath(tempFileName, path)) return;
    if (IsExistingFile(path)) DeleteFileW(path);

    const wchar_t* extension = ExtensionOf(tempFileName);
    int stem = static_cast<int>(extension - tempFileName);
    wchar_t pattern[kTempPathChars];
    if (FAILED(StringCchPrintfW(pattern, kTempPathChars, L"%.*s-*%s", stem, tempFileName, extension)) ||
        !BuildTempFilePath(pattern, path))
        return;
    wchar_t* folderEnd = wcsrchr(path, L'\\') + 1;

    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsUniqueTempName(found.cFileName, tempFileName))
            continue;
        *folderEnd = L'\0';
        if (SUCCEEDED(StringCchCatW(path, kTempPathChars, found.cFileName))) DeleteFileW(path);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

ArchiveTempCopy::ArchiveTempCopy(const wchar_t* tempFileName, const void* data, DWORD size)
    : m_data(data), m_size(size) {
    m_file = CreateTempFile(tempFileName, m_path);
    if (m_file == INVALID_HANDLE_VALUE) return;
    if (size >= kThreadedCopyBytes) m_thread = CreateThread(nullptr, 0, WriteOnThread, this, 0, nullptr);
    if (!m_thread) m_written = WriteAndClose();
}

ArchiveTempCopy::~ArchiveTempCopy() {
    Finish();
    if (created()) DeleteFileW(m_path);
}

bool ArchiveTempCopy::Finish() {
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    return m_written;
}

DWORD WINAPI ArchiveTempCopy::WriteOnThread(void* self) {
    auto* copy = static_cast<ArchiveTempCopy*>(self);
    copy->m_written = copy->WriteAndClose();
    return 0;
}

bool ArchiveTempCopy::WriteAndClose() {
    bool ok = WriteAll(m_file, m_data, m_size);
    ok = CloseHandle(m_file) && ok;
    m_file = INVALID_HANDLE_VALUE;
    return ok;
}
