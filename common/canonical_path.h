// The one spelling of a path that every comparison and every registration
// uses. Windows reaches the same file through many texts: device prefixes
// ("\\?\C:\x", "\\.\C:\x", "\\?\UNC\server\share\x", "\??\C:\x"), "." and
// ".." levels, doubled or forward separators, letter case, short names, and
// dots and blanks at the end of a level, which the file system drops.
#pragma once
#include <stddef.h>

// Whether path begins with a device prefix ("\\?\", "\\.\", "\??\", either
// separator).
bool HasDevicePrefix(const wchar_t* path);

// path with a device prefix replaced by the plain form it stands for
// ("\\?\C:\x" and "\\.\C:\x" give "C:\x", "\\?\UNC\server\share\x" gives
// "\\server\share\x", "\\?\C:" the drive's root "C:\"); a path without
// one is copied as it is. False when
// the prefix names no drive or share (a volume, a device, the object
// manager's root), when the literal form ("\\?\", "\??\") holds a level
// that the plain form would read otherwise (".", "..", a final dot or
// blank, a "/"), or when out (outChars) is too small.
bool PlainPathSpelling(const wchar_t* path, wchar_t* out, size_t outChars);

// The canonical form of path: the plain spelling, made absolute against the
// current directory, "." and ".." resolved, separators single backslashes
// (the two of a share's start stay), dots and blanks at the end of every
// level removed; letter case as given. No final backslash is added or
// removed beyond those rules (a root keeps its own). False when there is no
// plain form, a level is left empty (a level of dots and blanks only), or
// the result does not fit into out (outChars).
bool CanonicalPath(const wchar_t* path, wchar_t* out, size_t outChars);

// CanonicalPath with the levels that exist in their long form (short names
// such as "PROGRA~1" expanded), for comparisons.
bool ComparablePath(const wchar_t* path, wchar_t* out, size_t outChars);

// Whether a and b are the same path once both are comparable, letter case
// aside; a final backslash does not count. False when either has no
// canonical form.
bool IsSamePath(const wchar_t* a, const wchar_t* b);
