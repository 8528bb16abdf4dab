// Renaming a file through the handle that wrote it: no second open of the
// file per rename, and no moment between closing and renaming at which
// another program could take the file.
#pragma once
#include <stddef.h>
#include <windows.h>

// Characters of a native path built from a full one, terminator included.
constexpr size_t kNativePathChars = 1024;

// out (outChars) gets the system's native form of a full path:
// "C:\A\b" -> "\??\C:\A\b", "\\server\share\b" -> "\??\UNC\server\share\b",
// "\\?\C:\A\b" -> "\??\C:\A\b". False, with out empty, for any other form
// or when it does not fit.
bool NativePathOf(const wchar_t* fullPath, wchar_t* out, size_t outChars);

// Gives the file open as file (with DELETE access) the name newName,
// relative to the current directory or full; an existing file of that name
// is never replaced. False when the rename fails or the system offers no
// rename through a handle.
bool RenameOpenFile(HANDLE file, const wchar_t* newName);
