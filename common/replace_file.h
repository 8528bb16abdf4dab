// Putting a finished file in place of another one.
#pragma once

// False when path is a read-only file or a folder: neither is ever replaced,
// as on Windows, also where the file system would allow it. True when path
// is another file or does not exist.
bool CanBeReplaced(const wchar_t* path);

// Moves the file from over the file to (MoveFileExW, replacing it), unless
// CanBeReplaced(to) is false. Returns true when moved.
bool ReplaceWithFile(const wchar_t* from, const wchar_t* to);
