// The archive's copy in the temporary folder. The file is created at once;
// the bytes of a large archive are written on a thread of their own while
// the members are staged from the resource, and the run waits for them
// before anything is put in place, so that a copy that cannot be written
// still stops the run with nothing replaced.
#pragma once
#include <windows.h>

#include "payload/extract_payload.h"

class ArchiveTempCopy {
public:
    // Creates tempFileName in the temporary folder (or, when that name
    // cannot be created, a unique name beside it) and writes the size bytes
    // at data into it, or starts writing them; data must stay valid for the
    // object's life.
    ArchiveTempCopy(const wchar_t* tempFileName, const void* data, DWORD size);
    // Waits for the writing and removes the file.
    ~ArchiveTempCopy();
    ArchiveTempCopy(const ArchiveTempCopy&) = delete;
    ArchiveTempCopy& operator=(const ArchiveTempCopy&) = delete;

    bool created() const { return m_path[0] != L'\0'; }
    const wchar_t* path() const { return m_path; }

    // Waits for the writing to end; true when every byte was written and
    // the file was closed without an error.
    bool Finish();

private:
    static DWORD WINAPI WriteOnThread(void* self);
    bool WriteAndClose();

    wchar_t m_path[kTempPathChars] = {};
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_thread = nullptr;
    const void* m_data;
    DWORD m_size;
    bool m_written = false;
};
