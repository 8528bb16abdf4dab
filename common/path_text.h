// Sizes of path buffers and the one question every path text is asked: where
// its last separator is.
#pragma once
#include <stddef.h>

// A path of at most 259 characters and its terminator (MAX_PATH).
constexpr size_t kPathChars = 260;
// Room for two paths, or for a path and the text around it (commands, log
// lines, folders that are resolved further).
constexpr size_t kDoublePathChars = 2 * kPathChars;

// The position of the last "/" or "\" of a path, or null.
const wchar_t* LastSeparator(const wchar_t* path);
