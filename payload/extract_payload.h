// Unpacking the setup's embedded ZIP archive into the target folder.
//
// A member is first inflated into a staged file beside its final name; only
// when every member has been read through with its CRC-32 and length
// checked, and every staged file has its full size on disk, are the files
// put in place (staged_members.h): all of them, or none. A damaged archive,
// a full disk or a file in the way therefore leaves an existing
// installation as it was.
#pragma once
#include <stddef.h>
#include <windows.h>

#include <minizip/unzip.h>

#include "common/path_text.h"
#include "product/path_limits.h"

constexpr size_t kTempPathChars = kDoublePathChars;  // temporary file path, terminator included
constexpr size_t kMemberNameBytes = 520;    // a member's name as stored
constexpr size_t kMemberNameChars = 324;    // the same name in wide characters
constexpr size_t kCopyBufferBytes = 32768;  // taken from the heap per member

// Results of the extraction besides 0 (every member in place).
constexpr int kExtractRefused = -1;  // nothing unpacked: no archive, no target, unsafe names
constexpr int kExtractStopped = 1;   // a member could not be staged or put in place; nothing was replaced
constexpr int kExtractNoRoom = 2;    // the target's volume cannot hold the staged files; nothing was written

// The name under which the install procedure copies the archive out of the
// resources into the temporary folder.
constexpr const wchar_t kPayloadTempFileName[] = L"glimmorag_x32.zip";

// Suffix of the staged file of a member while the archive is being checked.
constexpr const wchar_t kStagedSuffix[] = L".gm_part";
// Suffix under which an existing file waits while its member is put in
// place; never longer than kStagedSuffix, so that the staged name is the
// longest path a run creates.
constexpr const wchar_t kSetAsideSuffix[] = L".gm_old";
static_assert(sizeof(kSetAsideSuffix) <= sizeof(kStagedSuffix), "the staged name is the longest");
static_assert(ARRAYSIZE(kStagedSuffix) - 1 == kLongestWorkSuffixChars,
              "the target folder's limit counts the longest suffix of a run");
// A member's name with either suffix, terminator included.
constexpr size_t kStagedNameChars = kMemberNameChars + ARRAYSIZE(kStagedSuffix) - 1;

class ArchiveTempCopy;
class FolderRecord;
class StagedMembers;

// Writes the resource (id, type) of the program's own module to tempFileName
// in the temporary folder (or, when that name cannot be created, to a unique
// name beside it), unpacks it into targetFolder and removes the temporary
// file again on every outcome. A copy that cannot be written in full stops
// the run before anything is put in place; the walk reads the archive where
// the resource is mapped while the copy is written, and the copy stays in
// place until the walk ends. Copies that an interrupted run left in the
// temporary folder are removed first. With keepIconsPlugin exactly 1, a
// member whose name contains "icons.dll" (any letter case) is passed over.
// After a complete run targetFolder is the current directory; a failed one
// keeps the directory it started in. With made, the installation's folder
// record (payload/folder_record.h) gains the folders in made and every
// member folder that does not exist yet, before the first member is
// staged; a failed run puts the record back as it was.
int ExtractPayload(WORD resourceId, const wchar_t* resourceType, const wchar_t* tempFileName,
                   const wchar_t* targetFolder, int keepIconsPlugin, const FolderRecord* made = nullptr);

// Unpacks the archive file at archivePath into targetFolder, which becomes
// the current directory.
int ExtractArchiveFile(const wchar_t* archivePath, const wchar_t* targetFolder, int keepIconsPlugin);

// The member walk over an open archive, relative to the current directory:
// puts back or removes what an interrupted run left beside the members,
// checks the room on the volume, stages every member and commits them;
// with copy, only once the archive's temporary copy is complete; with made,
// the folder record as ExtractPayload says.
int ExtractMembers(unzFile archive, int keepIconsPlugin, ArchiveTempCopy* copy = nullptr,
                   const FolderRecord* made = nullptr);

// Creates every folder of a relative path ("/" or "\" separated), level by
// level, and notes each folder it made in made (optional). Failures are not
// reported: the caller's retried open decides.
void MakeDirectoryPath(const wchar_t* path, StagedMembers* made = nullptr);

// Sets the creation and last-write time of the file to the DOS date (high
// word) and time (low word), taken as local time. Failures are ignored.
void SetFileTimesFromDos(const wchar_t* path, unsigned long dosDateTime);

// The same on a file open with write access; the last-access time stays.
// Returns false when the times could not be set.
bool SetHandleTimesFromDos(HANDLE file, unsigned long dosDateTime);

// out (kTempPathChars) gets the temporary folder followed by fileName.
// Returns 0 when the system names no temporary folder or the path does not
// fit: the file is never written somewhere else.
int BuildTempFilePath(const wchar_t* fileName, wchar_t* out);

// 1 when a member name (wide) stays inside the folder it is unpacked into:
// not empty, no leading separator, no drive or stream colon, and no part
// made of dots and blanks only (such as ".."). 0 otherwise.
int IsSafeMemberName(const wchar_t* name);
