// What the extraction does for one member of the archive: its name checked,
// its folders made, its times set.
#pragma once
#include <windows.h>

class StagedMembers;

// Whether c separates the parts of a member's name: "/" as the archive
// stores it, or "\".
bool IsNameSeparator(wchar_t c);

// 1 when a member name (wide) stays inside the folder it is unpacked into:
// not empty, no leading separator, no drive or stream colon, and no part
// made of dots and blanks only (such as ".."). 0 otherwise.
int IsSafeMemberName(const wchar_t* name);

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
