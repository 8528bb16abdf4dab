// The log that silent runs append their failures to.
#pragma once

#include <stddef.h>

#include "common/path_text.h"

constexpr const wchar_t kInstallLogName[] = L"Glimmora_Install.log";
constexpr size_t kInstallLogPathChars = kDoublePathChars;

// Appends one entry (date - time: message, then a line of 48 hyphens) to
// "Glimmora_Install.log" in the current directory, or to the file that
// SetInstallLogPath named. 8-bit text: characters
// up to U+00FF as the byte of the same value, others as "?"; line breaks as
// CR LF. A log that cannot be opened loses the entry without a sign, and so
// does a log whose name is a link of any kind (written through, it would
// change whatever file the link leads to).
void AppendInstallLog(const wchar_t* message);

// Sends every later entry of this process to the file at path (made
// absolute against the current directory now, so that a later change of the
// current directory does not move it); an empty path sends them back to the
// current directory's log. A path that does not resolve sends them nowhere
// (DisableInstallLog): a log goes where it was named or nowhere. Returns
// whether the log now goes to the named file.
bool SetInstallLogPath(const wchar_t* path);

// Drops every later entry of this process: for a log that was named but
// cannot be used as named.
void DisableInstallLog();

// Whether the entries go to a file that SetInstallLogPath named.
bool HasInstallLogPath();
