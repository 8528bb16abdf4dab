// Putting a finished file in place of another one.
#pragma once

// Moves the file from over the file to (MoveFileExW, replacing it). A
// read-only file or a folder of that name is never replaced, as on Windows,
// also where the file system would allow it. Returns true when moved.
bool ReplaceWithFile(const wchar_t* from, const wchar_t* to);
