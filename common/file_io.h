// Questions to the file system about one path, and the checked write.
#pragma once
#include <stdio.h>
#include <windows.h>

// Whether path names a folder that exists.
bool IsExistingFolder(const wchar_t* path);

// Whether path names a file (not a folder) that exists.
bool IsExistingFile(const wchar_t* path);

// The size of the file (not a folder) at path, as the file system reports
// it; false when there is no such file.
bool ReadFileSize(const wchar_t* path, unsigned long long* bytes);

// Whether path names a file (not a folder) of exactly bytes bytes on disk.
bool HasFileSize(const wchar_t* path, unsigned long long bytes);

// Writes count bytes to the open file through the system, which reports
// every short write; false unless all of them were written.
bool WriteAll(HANDLE file, const void* data, DWORD count);

// A stream of the run-time library that writes (binary) to the open file
// and owns it from then on; null (the file closed) when none can be made.
FILE* WritingStreamOf(HANDLE file);
