#include "payload/archive_temp_copy.h"

#include "common/file_io.h"
#include "payload/leftovers.h"

namespace {
// Unique names tried for the temporary file when its own name is taken.
constexpr unsigned kUniqueTempNames = 100;
// Below this size the archive is written at once: starting a thread costs
// more than the write (measured under Wine: about 2.5 ms more for the
// 0.14 MB stand-in archive, 5.5 ms less at 6 MB).
constexpr DWORD kThreadedCopyBytes = 2u << 20;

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
