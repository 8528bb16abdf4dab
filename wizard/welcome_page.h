// Pure helpers of the welcome page's target folder.
#pragma once
#include <stddef.h>

// The address of the licence agreement behind the welcome page's link.
extern const wchar_t kEulaUrl[];

// TRUE when the welcome page takes the text as the target folder: it starts
// with a drive, a colon and a backslash or slash (a drive-relative "C:rel" would name
// whatever that drive's current directory is when the run starts), and the
// install run resolves it to a folder short enough for its paths.
int IsAcceptedTargetFolder(const wchar_t* folder);

// Makes a folder chosen in the folder browser a target folder, in place
// (path holds pathChars): a final backslash, then "Glimmora\" unless the last
// folder already is "Glimmora" (ignoring case). A drive root always gets the
// name. A name that would not fit is left off.
void ApplyProductFolderName(wchar_t* path, size_t pathChars);
