// Files and folders inside one folder, reached, opened, deleted and moved
// without ever following a link: both programs run as administrator in
// folders that other users may be able to change, and a junction, symbolic
// link or mount point inside would otherwise turn a delete or a move into
// one anywhere on the machine.
//
// A path counts as inside when the object that the system opens for it is
// the one its text names: neither that object nor any level between the
// folder and it is a reparse point (opened with FILE_FLAG_OPEN_REPARSE_POINT),
// and the system's final path of the opened handle is the folder's final
// path followed by the same levels. The second test also catches links that
// a file system does not report as reparse points (Unix symbolic links under
// Wine); it needs GetFinalPathNameByHandleW (Vista and later), before which
// the first test alone applies. Changes go through the handle that was
// checked, so that nothing can be put in its place in between.
#pragma once
#include <stddef.h>
#include <windows.h>

#include "common/path_text.h"

// How a path inside the folder is reached.
enum class Reach {
    kMissing,    // it, or a level above it, does not exist
    kInside,     // it exists, and every level up to it is what its text names
    kElsewhere,  // a link on the way, or the text leaves the folder
    kUnknown,    // it could not be opened to tell (in use, no rights)
};

constexpr size_t kContainedPathChars = kDoublePathChars + 32;

class ContainedFolder {
public:
    // folder: absolute, or relative to the current directory now.
    explicit ContainedFolder(const wchar_t* folder);

    bool valid() const { return m_full[0] != L'\0'; }
    // The folder's full path with a final backslash.
    const wchar_t* text() const { return m_full; }

    // How path (absolute, or relative to the current directory) is reached.
    Reach Check(const wchar_t* path) const;

    // Opens the existing path with FILE_FLAG_OPEN_REPARSE_POINT and
    // FILE_FLAG_BACKUP_SEMANTICS; a handle only when *reach is kInside.
    HANDLE Open(const wchar_t* path, DWORD access, DWORD share, Reach* reach) const;

    // Deletes the file or empty folder at path through a checked handle,
    // also when it is read-only. Returns kInside when it was deleted,
    // kMissing when there was nothing, kElsewhere for a link (left as it
    // is), kUnknown when it could not be deleted.
    Reach Delete(const wchar_t* path) const;

    // Renames the file at from to to (never replacing anything) through a
    // checked handle, when the folder of to is reached inside too. Returns
    // kInside when moved, kMissing when from does not exist, kElsewhere for
    // a link at either end, kUnknown when the rename failed.
    Reach Move(const wchar_t* from, const wchar_t* to) const;

private:
    bool FullPath(const wchar_t* path, wchar_t* full) const;
    Reach CheckLevels(const wchar_t* full, bool lastLevel) const;
    bool LeadsTo(HANDLE handle, const wchar_t* full) const;

    wchar_t m_full[kContainedPathChars] = {};
    // The folder's final path with a final backslash; empty where the
    // system cannot tell final paths.
    wchar_t m_final[kContainedPathChars] = {};
};

// A new file at path (absolute, or relative to the current directory),
// opened with access and share and made with CREATE_NEW, so that it never
// is a file that a name already there leads to: an earlier plain file of
// that name is deleted first; with a link or a folder of that name nothing is made.
// INVALID_HANDLE_VALUE when no file was made.
HANDLE CreateFreshFile(const wchar_t* path, DWORD access, DWORD share);
