/*
 * Small file helpers over Win32 calls: existence tests by attributes, reading and comparing a
 * file's size, complete writes, and a C stream built on a handle.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <io.h>

bool IsExistingFolder(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFile(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadFileSize(const wchar_t* path, unsigned long long* bytes) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    *bytes = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool HasFileSize(const wchar_t* path, unsigned long long bytes) {
    unsigned long long size = 0;
    return ReadFileSize(path, &size) && size == bytes;
}

bool WriteAll(HANDLE file, const void* data, DWORD count) {
    DWORD written = 0;
    // A short write counts as failure, not only a failing call.
    return WriteFile(file, data, count, &written, nullptr) && written == count;
}

FILE* WritingStreamOf(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE || !file) return nullptr;
    // Once called with a usable handle, the handle is always taken over: on success, closing the
    // stream closes it; on any failure it is closed here. Either way the caller must not close
    // file again.
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (descriptor == -1) {
        CloseHandle(file);
        return nullptr;
    }
    FILE* stream = _fdopen(descriptor, "wb");
    if (!stream) _close(descriptor);
    return stream;
}
