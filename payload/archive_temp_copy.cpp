#include "payload/archive_temp_copy.h"

#include <wchar.h>
#include <windows.h>
#include <ntsecapi.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/folder_security.h"

namespace {
// Names drawn for the run's folder before the run gives up: each is taken
// by someone else only by a chance of 2^-128, unless the temporary folder
// itself refuses.
constexpr int kFolderNameDraws = 16;
// Random bytes in a folder name, written as two hexadecimal digits each.
constexpr int kRandomBytes = 16;
// Below this size the archive is written at once: starting a thread costs
// more than the write (measured under Wine: about 2.5 ms more for the
// 0.14 MB stand-in archive, 5.5 ms less at 6 MB).
constexpr DWORD kThreadedCopyBytes = 2u << 20;

// The extension's start in a file name (its last "."), or the name's end.
const wchar_t* ExtensionOf(const wchar_t* name) {
    const wchar_t* dot = wcsrchr(name, L'.');
    return dot ? dot : name + wcslen(name);
}

// True when name is stem "-" digits extension of tempFileName: the unique
// names that setups before this one used beside the fixed one.
bool IsUniqueTempName(const wchar_t* name, const wchar_t* tempFileName) {
    const wchar_t* extension = ExtensionOf(tempFileName);
    size_t stem = static_cast<size_t>(extension - tempFileName);
    if (_wcsnicmp(name, tempFileName, stem) != 0 || name[stem] != L'-') return false;
    const wchar_t* p = name + stem + 1;
    const wchar_t* digits = p;
    while (*p >= L'0' && *p <= L'9') ++p;
    return p > digits && _wcsicmp(p, extension) == 0;
}

// True when name is a run folder's name for tempFileName
// (RandomTempFolderName).
bool IsRunFolderName(const wchar_t* name, const wchar_t* tempFileName) {
    size_t stem = static_cast<size_t>(ExtensionOf(tempFileName) - tempFileName);
    if (_wcsnicmp(name, tempFileName, stem) != 0 || name[stem] != L'.') return false;
    const wchar_t* digits = name + stem + 1;
    for (int i = 0; i < 2 * kRandomBytes; ++i)
        if (!iswxdigit(digits[i])) return false;
    return digits[2 * kRandomBytes] == L'\0';
}

// The run's own folder, made new, open to the process's user alone; folder
// (kTempPathChars) gets its path without a final backslash, or "" when none
// could be made.
bool CreateRunFolder(const wchar_t* tempFileName, wchar_t* folder) {
    folder[0] = L'\0';
    FolderSecurity ownUserOnly;
    if (!ownUserOnly.BuildPrivate()) return false;  // never a folder that others may read
    for (int draw = 0; draw < kFolderNameDraws; ++draw) {
        wchar_t name[kTempPathChars];
        if (!RandomTempFolderName(tempFileName, name, kTempPathChars) || !BuildTempFilePath(name, folder)) break;
        if (CreateDirectoryW(folder, ownUserOnly.attributes())) return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;  // the temporary folder itself refuses
    }
    folder[0] = L'\0';
    return false;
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

bool RandomTempFolderName(const wchar_t* tempFileName, wchar_t* out, size_t outChars) {
    unsigned char random[kRandomBytes];
    if (!RtlGenRandom(random, sizeof(random))) return false;
    wchar_t digits[2 * kRandomBytes + 1];
    for (int i = 0; i < kRandomBytes; ++i)
        StringCchPrintfW(digits + 2 * i, ARRAYSIZE(digits) - 2 * i, L"%02x", random[i]);
    int stem = static_cast<int>(ExtensionOf(tempFileName) - tempFileName);
    return SUCCEEDED(StringCchPrintfW(out, outChars, L"%.*s.%s", stem, tempFileName, digits));
}

void RemoveTempCopies(const wchar_t* tempFileName) {
    wchar_t path[kTempPathChars];
    if (!BuildTempFilePath(tempFileName, path)) return;
    if (IsExistingFile(path)) DeleteFileW(path);

    const wchar_t* extension = ExtensionOf(tempFileName);
    int stem = static_cast<int>(extension - tempFileName);
    wchar_t pattern[kTempPathChars];
    if (FAILED(StringCchPrintfW(pattern, kTempPathChars, L"%.*s*", stem, tempFileName)) ||
        !BuildTempFilePath(pattern, path))
        return;
    wchar_t* folderEnd = wcsrchr(path, L'\\') + 1;

    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        const bool runFolder = folder && !link && IsRunFolderName(found.cFileName, tempFileName);
        const bool oldCopy = !folder && IsUniqueTempName(found.cFileName, tempFileName);
        if (!runFolder && !oldCopy) continue;
        *folderEnd = L'\0';
        if (FAILED(StringCchCatW(path, kTempPathChars, found.cFileName))) continue;
        // A run folder goes only when empty: its file went with the handle
        // of the run that made it.
        if (runFolder)
            RemoveDirectoryW(path);
        else
            DeleteFileW(path);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

ArchiveTempCopy::ArchiveTempCopy(const wchar_t* tempFileName, const void* data, DWORD size)
    : m_data(data), m_size(size) {
    if (!CreateRunFolder(tempFileName, m_folder)) return;
    if (FAILED(StringCchPrintfW(m_path, kTempPathChars, L"%s\\%s", m_folder, tempFileName))) {
        m_path[0] = L'\0';
        RemoveDirectoryW(m_folder);
        return;
    }
    // Deleted with its last handle: a run ended at any moment leaves no copy.
    m_file = CreateFileW(m_path, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        m_path[0] = L'\0';
        RemoveDirectoryW(m_folder);
        return;
    }
    if (size >= kThreadedCopyBytes) m_thread = CreateThread(nullptr, 0, WriteOnThread, this, 0, nullptr);
    if (!m_thread) m_written = WriteAll(m_file, m_data, m_size);
}

ArchiveTempCopy::~ArchiveTempCopy() {
    Finish();
    if (!created()) return;
    CloseHandle(m_file);  // deletes the file
    RemoveDirectoryW(m_folder);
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
    copy->m_written = WriteAll(copy->m_file, copy->m_data, copy->m_size);
    return 0;
}
