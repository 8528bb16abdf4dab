// The log that silent runs append their failures to.
#pragma once

constexpr const wchar_t kInstallLogName[] = L"Glimmora_Install.log";

// Appends one entry (date - time: message, then a line of 48 hyphens) to
// "Glimmora_Install.log" in the current directory. 8-bit text: characters
// up to U+00FF as the byte of the same value, others as "?"; line breaks as
// CR LF. A log that cannot be opened loses the entry without a sign.
void AppendInstallLog(const wchar_t* message);
