#include "payload/staged_members.h"

#include <string.h>
#include <wchar.h>

#include "common/file_io.h"
#include "common/replace_file.h"
#include "common/open_file_rename.h"
#include "payload/staging_names.h"

struct StagedMembers::File {
    size_t nameOffset;
    ULONGLONG size;
    HANDLE handle;  // the staged file while it is held open, else null
    bool setAside;  // the former file waits under its set-aside name
    bool placed;    // the staged file has the final name
};

StagedMembers::StagedMembers(size_t fileCount, size_t nameChars, size_t folderCount, size_t folderChars)
    : m_files(fileCount * sizeof(File)),
      m_names(nameChars * sizeof(wchar_t)),
      m_folderOffsets(folderCount * sizeof(size_t)),
      m_folderNames(folderChars * sizeof(wchar_t)),
      m_fileCapacity(fileCount),
      m_nameCapacity(nameChars),
      m_folderCapacity(folderCount),
      m_folderNameCapacity(folderChars) {}

StagedMembers::~StagedMembers() {
    if (!m_committed) Discard();
}

bool StagedMembers::ready() const {
    return (m_files.get() || !m_fileCapacity) && (m_names.get() || !m_nameCapacity) &&
           (m_folderOffsets.get() || !m_folderCapacity) && (m_folderNames.get() || !m_folderNameCapacity);
}

const wchar_t* StagedMembers::NameOf(const File& file) const {
    return m_names.as<wchar_t>() + file.nameOffset;
}

bool StagedMembers::AddFile(const wchar_t* finalName, ULONGLONG size) {
    size_t chars = wcslen(finalName) + 1;
    if (m_fileCount == m_fileCapacity || chars > m_nameCapacity - m_nameUsed) return false;
    memcpy(m_names.as<wchar_t>() + m_nameUsed, finalName, chars * sizeof(wchar_t));
    files()[m_fileCount++] = File{m_nameUsed, size, nullptr, false, false};
    m_nameUsed += chars;
    return true;
}

void StagedMembers::HoldOpen(HANDLE file) {
    if (m_fileCount == 0 || files()[m_fileCount - 1].handle) {
        CloseHandle(file);
        return;
    }
    files()[m_fileCount - 1].handle = file;
}

bool StagedMembers::NoteFolderMade(const wchar_t* folder) {
    size_t chars = wcslen(folder) + 1;
    if (m_folderCount == m_folderCapacity || chars > m_folderNameCapacity - m_folderNameUsed) return false;
    memcpy(m_folderNames.as<wchar_t>() + m_folderNameUsed, folder, chars * sizeof(wchar_t));
    m_folderOffsets.as<size_t>()[m_folderCount++] = m_folderNameUsed;
    m_folderNameUsed += chars;
    return true;
}

// Every byte counted as written must be on disk before anything is replaced.
bool StagedMembers::SizesOnDiskMatch() const {
    for (size_t i = 0; i < m_fileCount; ++i) {
        wchar_t staged[kStagedNameChars];
        if (!SuffixedName(NameOf(files()[i]), kStagedSuffix, staged, kStagedNameChars) ||
            !HasFileSize(staged, files()[i].size))
            return false;
    }
    return true;
}

bool StagedMembers::Commit() {
    if (m_committed || !SizesOnDiskMatch()) return false;
    for (size_t i = 0; i < m_fileCount; ++i) {
        File& file = files()[i];
        const wchar_t* name = NameOf(file);
        wchar_t staged[kStagedNameChars], aside[kStagedNameChars];
        bool ok = SuffixedName(name, kStagedSuffix, staged, kStagedNameChars) &&
                  SuffixedName(name, kSetAsideSuffix, aside, kStagedNameChars);
        if (ok && GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES) {
            // Read-only files and folders are never replaced, also where the
            // file system would let a rename do it.
            ok = CanBeReplaced(name) && MoveFileExW(name, aside, 0);
            file.setAside = ok;
        }
        if (ok) ok = file.placed = Rename(&file, staged, name);
        if (!ok) {
            MoveBack(i + 1);
            return false;
        }
    }
    // A handle whose closing fails may have lost written data: the run
    // then fails, with the former files back in place.
    if (!CloseHeldFiles()) {
        MoveBack(m_fileCount);
        return false;
    }
    m_committed = true;
    for (size_t i = 0; i < m_fileCount; ++i) {
        if (!files()[i].setAside) continue;
        wchar_t aside[kStagedNameChars];
        if (!SuffixedName(NameOf(files()[i]), kSetAsideSuffix, aside, kStagedNameChars)) continue;
        // A former file that something still maps (a loaded program) goes
        // at the next start of Windows; until then the next run removes it.
        if (!DeleteFileW(aside)) MoveFileExW(aside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    return true;
}

// Undoes the first count members' steps, last first: a placed file goes
// back to its staged name, the former file back to its own.
void StagedMembers::MoveBack(size_t count) {
    for (size_t i = count; i-- > 0;) {
        File& file = files()[i];
        const wchar_t* name = NameOf(file);
        wchar_t staged[kStagedNameChars], aside[kStagedNameChars];
        if (!SuffixedName(name, kStagedSuffix, staged, kStagedNameChars) ||
            !SuffixedName(name, kSetAsideSuffix, aside, kStagedNameChars))
            continue;
        if (file.placed && Rename(&file, name, staged)) file.placed = false;
        if (file.setAside && !file.placed && MoveFileExW(aside, name, 0)) file.setAside = false;
    }
}

// Through the held handle where there is one; else, or when the system
// refuses that, by name with the file closed.
bool StagedMembers::Rename(File* file, const wchar_t* from, const wchar_t* to) {
    if (file->handle && RenameOpenFile(file->handle, to)) return true;
    if (file->handle) {
        CloseHandle(file->handle);
        file->handle = nullptr;
    }
    return MoveFileExW(from, to, 0) != 0;
}

bool StagedMembers::CloseHeldFiles() {
    bool closed = true;
    for (size_t i = 0; i < m_fileCount; ++i) {
        File& file = files()[i];
        if (!file.handle) continue;
        closed = CloseHandle(file.handle) && closed;
        file.handle = nullptr;
    }
    return closed;
}

void StagedMembers::Discard() {
    if (!ready()) return;
    CloseHeldFiles();
    for (size_t i = 0; i < m_fileCount; ++i) {
        wchar_t staged[kStagedNameChars];
        if (SuffixedName(NameOf(files()[i]), kStagedSuffix, staged, kStagedNameChars)) DeleteFileW(staged);
    }
    for (size_t i = m_folderCount; i-- > 0;)
        RemoveDirectoryW(m_folderNames.as<wchar_t>() + m_folderOffsets.as<size_t>()[i]);
    m_fileCount = 0;
    m_folderCount = 0;
}
