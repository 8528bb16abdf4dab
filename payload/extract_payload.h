// Unpacking the setup's embedded ZIP archive into the target folder.
//
// A member is first inflated into a staged file beside its final name; only
// when every member has been read through with its CRC-32 and length
// checked are the staged files renamed over their final names. A damaged
// archive therefore leaves an existing installation as it was.
#pragma once
#include <stddef.h>
#include <windows.h>

#include <minizip/unzip.h>

constexpr size_t kTempPathChars = 520;      // temporary file path, terminator included
constexpr size_t kMemberNameBytes = 520;    // a member's name as stored
constexpr size_t kMemberNameChars = 324;    // the same name in wide characters
constexpr size_t kCopyBufferBytes = 32768;  // taken from the heap per member

// Results of the extraction besides 0 (every member dealt with).
constexpr int kExtractRefused = -1;  // nothing unpacked: no archive, no target, unsafe names
constexpr int kExtractStopped = 1;   // the member walk stopped; nothing was replaced

// Suffix of the staged file of a member while the archive is being checked.
constexpr const wchar_t kStagedSuffix[] = L".gm_part";

// Writes the resource (id, type) of the program's own module to tempFileName
// in the temporary folder, unpacks it into targetFolder and removes the
// temporary file again on every outcome. With keepIconsPlugin exactly 1, a
// member whose name contains "icons.dll" (any letter case) is passed over.
// Leaves targetFolder as the current directory once it was entered.
int ExtractPayload(WORD resourceId, const wchar_t* resourceType, const wchar_t* tempFileName,
                   const wchar_t* targetFolder, int keepIconsPlugin);

// Unpacks the archive file at archivePath into targetFolder, which becomes
// the current directory.
int ExtractArchiveFile(const wchar_t* archivePath, const wchar_t* targetFolder, int keepIconsPlugin);

// The member walk over an open archive, relative to the current directory.
int ExtractMembers(unzFile archive, int keepIconsPlugin);

// Creates every folder of a relative path ("/" or "\" separated), level by
// level. Failures are not reported: the caller's retried open decides.
void MakeDirectoryPath(const wchar_t* path);

// Sets the creation and last-write time of the file to the DOS date (high
// word) and time (low word), taken as local time. Failures are ignored.
void SetFileTimesFromDos(const wchar_t* path, unsigned long dosDateTime);

// out (kTempPathChars) gets the temporary folder followed by fileName.
// Returns 0 when the system names no temporary folder or the path does not
// fit: the file is never written somewhere else.
int BuildTempFilePath(const wchar_t* fileName, wchar_t* out);

// 1 when a member name (wide) stays inside the folder it is unpacked into:
// not empty, no leading separator, no drive or stream colon, and no part
// made of dots and blanks only (such as ".."). 0 otherwise.
int IsSafeMemberName(const wchar_t* name);
