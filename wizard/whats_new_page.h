// The what's new page's notes, prepared for showing.
#pragma once
#include <stddef.h>

// The notes' buffer: 10 240 wide characters, the terminator included.
constexpr size_t kNotesChars = 10240;

// Copies the bytes of the notes as they are (UTF-16LE, byte-order mark
// included) into buffer (bufferChars, zero-filled first), cutting a longer
// text so that the buffer keeps its terminating zero, then removes every
// trailing character that is not a letter or a digit.
void PrepareNotesText(const void* bytes, size_t byteCount, wchar_t* buffer, size_t bufferChars);
