// The files and folders that one extraction adds to its target folder, and
// how they are put in place: every member, or none.
//
// Names are relative to the current directory (the target folder). A
// member's staged file is its final name with kStagedSuffix; while it is put
// in place, an existing file of the final name waits under the final name
// with kSetAsideSuffix (payload/staging_names.h).
#pragma once
#include <stddef.h>
#include <windows.h>

#include "common/owners.h"

class StagedMembers {
public:
    // Room for fileCount staged files whose names have nameChars characters
    // in all (terminators included), and for folderCount folders made, with
    // folderChars characters in all.
    StagedMembers(size_t fileCount, size_t nameChars, size_t folderCount, size_t folderChars);
    // Without a successful Commit, removes every staged file and every
    // folder that this walk made, deepest first.
    ~StagedMembers();
    StagedMembers(const StagedMembers&) = delete;
    StagedMembers& operator=(const StagedMembers&) = delete;

    bool ready() const;

    // Remembers a member before its staged file is created, with the size
    // that the staged file must have.
    bool AddFile(const wchar_t* finalName, ULONGLONG size);

    // Keeps the staged file of the member added last open until it is in
    // place: the file was opened with DELETE access, and is renamed through
    // this handle. The object closes it.
    void HoldOpen(HANDLE file);

    // Remembers a folder that the walk has just created.
    bool NoteFolderMade(const wchar_t* folder);

    // Puts every staged file in place, in two steps per member: an existing
    // file goes aside, the staged file takes its name. Before the first step
    // every staged file must have its full size on disk; a read-only file or
    // a folder of the final name, or a rename that fails (a file in use, no
    // rights), moves everything back. Returns true when every member is in
    // place (the set-aside files are then removed); false leaves the folder
    // as it was before the walk.
    bool Commit();

private:
    struct File;
    File* files() const { return m_files.as<File>(); }
    const wchar_t* NameOf(const File& file) const;
    bool SizesOnDiskMatch() const;
    bool Rename(File* file, const wchar_t* from, const wchar_t* to);
    bool CloseHeldFiles();
    void MoveBack(size_t placed);
    void Discard();

    HeapBlock m_files;
    HeapBlock m_names;
    HeapBlock m_folderOffsets;
    HeapBlock m_folderNames;
    size_t m_fileCapacity;
    size_t m_nameCapacity;
    size_t m_folderCapacity;
    size_t m_folderNameCapacity;
    size_t m_fileCount = 0;
    size_t m_nameUsed = 0;
    size_t m_folderCount = 0;
    size_t m_folderNameUsed = 0;
    bool m_committed = false;
};
