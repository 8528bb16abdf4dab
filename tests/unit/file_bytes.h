// Whole files as byte strings, by wide path, and the times of a file.
#pragma once
#include <stdio.h>
#include <windows.h>

#include <string>

#include "tests/helpers/read_whole_file.h"

inline bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    // fwrite counts single bytes, so a short write leaves ok false; fclose still runs to release
    // the handle, and a failed close also makes the result false.
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

// The file's bytes; "<missing>" when it cannot be opened.
inline std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    return ReadWholeFile(path.c_str(), &bytes) ? bytes : "<missing>";
}

inline bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool IsDirectory(const std::wstring& path) {
    // One attribute query serves both checks; INVALID_FILE_ATTRIBUTES has every bit set, including
    // the directory bit, so it must be ruled out first.
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct FileTimes {
    FILETIME created, accessed, written;
};

inline bool GetTimes(const std::wstring& path, FileTimes* times) {
    // FILE_FLAG_BACKUP_SEMANTICS lets this open a directory as well as a file, and the share flags
    // avoid conflict with handles already open for reading or writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileTime(file, &times->created, &times->accessed, &times->written) != 0;
    CloseHandle(file);
    return ok;
}

inline unsigned long long Ticks(const FILETIME& time) {
    // Joins the two 32-bit halves into one count of 100-nanosecond intervals; for example, high 1
    // and low 5 give 4294967301.
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The local calendar time of a file time, as "YYYY-MM-DD hh:mm:ss".
inline std::string LocalText(const FILETIME& time) {
    FILETIME local;
    SYSTEMTIME parts;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &parts)) return "?";
    char text[32];
    // The formatted text is 19 characters, well within the 32-byte buffer.
    snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u", parts.wYear, parts.wMonth, parts.wDay,
             parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}
