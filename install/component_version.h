// The version check of an icons plug-in that is already installed: does it
// stay in place, or is the payload's plug-in unpacked over it?
#pragma once
#include <stddef.h>

// Version text of the payload's icons plug-in (its version resource is 4.3.0.0).
constexpr const wchar_t kPayloadIconsVersion[] = L"4.30";
// Size of the one plug-in release that is replaced even at the same version.
constexpr int kReferenceIconsSize = 226816;

// 1 when the installed "Icons.dll" at iconsPath stays in place, 0 when the
// payload's plug-in is to be unpacked.
int ShouldKeepIconsPlugin(const wchar_t* iconsPath);

// Reads the fixed version information of path into versionText (kPathChars)
// as "%d.%d%d" and, when companyText is given, the US-English company name,
// cut to companyChars - 1 characters. Returns 1 when the fixed version
// information was read (with or without a company name), else 0.
// version.dll is loaded by full path from the system directory.
int ReadComponentVersion(const wchar_t* path, wchar_t* versionText, wchar_t* companyText,
                         size_t companyChars);

// The size of the file in bytes; 0 for an empty path or a file that cannot
// be opened.
int QueryFileSize(const wchar_t* path);

// The integer compared between versions: the leading decimal number of the
// text (in the ANSI code page), rounded to single precision, times 1000 in
// single precision, truncated toward zero. 0 when the text has no number.
int VersionTextToNumber(const wchar_t* text);
