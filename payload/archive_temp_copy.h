// The archive's copy in the temporary folder. The file is created at once;
// the bytes of a large archive are written on a thread of their own while
// the members are staged from the resource, and the run waits for them
// before anything is put in place, so that a copy that cannot be written
// still stops the run with nothing replaced.
//
// Where: a folder of the run's own in the temporary folder, under a name
// nobody can foresee ("glimmorag_x32.<32 random hex digits>"), made new
// (never an existing one taken over) and open to the process's user alone;
// in it kPayloadTempFileName, made new as well. A name someone else holds
// only makes the run draw another. The file goes when its handle closes,
// also when the process is ended; the next run or the uninstaller removes
// the empty folder that an ended run leaves (RemoveTempCopies).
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

// A name for a run's own folder in out (outChars): the stem of tempFileName
// (up to its last "."), a "." and 32 hexadecimal digits from the system's
// random number generator. False when no random digits can be had or the
// name does not fit.
bool RandomTempFolderName(const wchar_t* tempFileName, wchar_t* out, size_t outChars);

// Removes what ended runs left in the temporary folder: the empty folders
// named as RandomTempFolderName names them (never a link, never one with
// anything in it), and the copies that setups before kept directly in the
// temporary folder (tempFileName and "name-n.ext"), files only.
void RemoveTempCopies(const wchar_t* tempFileName);

class ArchiveTempCopy {
public:
    // Creates tempFileName in a folder of the run's own in the temporary
    // folder and writes the size bytes at data into it, or starts writing
    // them; data must stay valid for the object's life.
    ArchiveTempCopy(const wchar_t* tempFileName, const void* data, DWORD size);
    // Waits for the writing and removes the file and its folder.
    ~ArchiveTempCopy();
    ArchiveTempCopy(const ArchiveTempCopy&) = delete;
    ArchiveTempCopy& operator=(const ArchiveTempCopy&) = delete;

    bool created() const { return m_path[0] != L'\0'; }
    const wchar_t* path() const { return m_path; }

    // Waits for the writing to end; true when the system took every byte.
    bool Finish();

private:
    static DWORD WINAPI WriteOnThread(void* self);

    wchar_t m_folder[kTempPathChars] = {};
    wchar_t m_path[kTempPathChars] = {};
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_thread = nullptr;
    const void* m_data;
    DWORD m_size;
    bool m_written = false;
};
