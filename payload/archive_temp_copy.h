// The archive's copy in the temporary folder. The file is created at once;
// the bytes of a large archive are written on a thread of their own while
// the members are staged from the resource, and the run waits for them
// before anything is put in place, so that a copy that cannot be written
// still stops the run with nothing replaced.
//
// Its name: kPayloadTempFileName in the temporary folder, or "name-n.ext"
// beside it when that cannot be created; a run ended before the copy was
// removed leaves it there, for the next run or the uninstaller to remove.
#pragma once
#include <stddef.h>
#include <windows.h>

#include "common/path_text.h"

constexpr size_t kTempPathChars = kDoublePathChars;  // temporary file path, terminator included

// The name under which the install procedure copies the archive out of the
// resources into the temporary folder.
constexpr const wchar_t kPayloadTempFileName[] = L"glimmorag_x32.zip";

// out (kTempPathChars) gets the temporary folder followed by fileName.
// Returns 0 when the system names no temporary folder or the path does not
// fit: the file is never written somewhere else.
int BuildTempFilePath(const wchar_t* fileName, wchar_t* out);

// The n-th unique name for tempFileName ("name.ext" gives "name-n.ext") in
// out (outChars); false when it does not fit.
bool UniqueTempFileName(const wchar_t* tempFileName, unsigned n, wchar_t* out, size_t outChars);

// Removes the archive's copies in the temporary folder: tempFileName itself
// and the unique names made from it (UniqueTempFileName), files only.
void RemoveTempCopies(const wchar_t* tempFileName);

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
