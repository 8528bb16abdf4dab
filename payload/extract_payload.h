// Unpacking the setup's embedded ZIP archive into the target folder.
//
// A member is first inflated into a staged file beside its final name; only
// when every member has been read through with its CRC-32 and length
// checked, and every staged file has its full size on disk, are the files
// put in place (staged_members.h): all of them, or none. A damaged archive,
// a full disk or a file in the way therefore leaves an existing
// installation as it was. What a run ended in the middle left is dealt with
// before a run begins (payload/leftovers.h), not here.
#pragma once
#include <windows.h>

// What an extraction came to.
enum class ExtractResult {
    kDone,     // every member in place
    kRefused,  // nothing unpacked: no archive, no target, unsafe names
    kStopped,  // a member could not be staged or put in place; nothing was replaced
    kNoRoom,   // the target's volume cannot hold the staged files; nothing was written
};

class ArchiveTempCopy;
class FolderRecord;

// Told how far the walk has come: after each member of the archive
// (members held back included), done of total.
class ExtractProgress {
public:
    virtual void MembersDone(int done, int total) = 0;

protected:
    ~ExtractProgress() = default;
};

// Writes the resource (id, type) of module to tempFileName
// in the temporary folder (or, when that name cannot be created, to a unique
// name beside it), unpacks it into targetFolder and removes the temporary
// file again on every outcome. A copy that cannot be written in full stops
// the run before anything is put in place; the walk reads the archive where
// the resource is mapped while the copy is written, and the copy stays in
// place until the walk ends. With keepIconsPlugin exactly 1, a member whose
// name contains "icons.dll" (any letter case) is passed over.
// After a complete run targetFolder is the current directory; a failed one
// keeps the directory it started in. With made, the installation's folder
// record (payload/folder_record.h) gains the folders in made and every
// member folder that does not exist yet, before the first member is
// staged; a failed run puts the record back as it was. targetFolder is
// absolute, with its final backslash. With progress, the walk tells how
// far it has come.
ExtractResult ExtractPayload(HMODULE module, WORD resourceId, const wchar_t* resourceType,
                             const wchar_t* tempFileName, const wchar_t* targetFolder, int keepIconsPlugin,
                             const FolderRecord* made = nullptr, ExtractProgress* progress = nullptr);

// The walk of ExtractPayload over the archive of size bytes at data, read
// where it lies in memory: unpacks it into targetFolder as ExtractPayload
// says, checking the room on the volume, staging every member and
// committing them; with copy, only once the archive's temporary copy is
// complete.
ExtractResult ExtractMemoryArchive(const void* data, DWORD size, const wchar_t* targetFolder, int keepIconsPlugin,
                                   ArchiveTempCopy* copy = nullptr, const FolderRecord* made = nullptr,
                                   ExtractProgress* progress = nullptr);

