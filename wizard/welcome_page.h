// Pure helpers of the welcome page's target folder.
#pragma once
#include <stddef.h>

// The address of the licence agreement behind the welcome page's link.
extern const wchar_t kEulaUrl[];

// TRUE when the folder text has a drive part (its second character is a
// colon).
int HasDrivePart(const wchar_t* folder);

// Makes a folder chosen in the folder browser a target folder, in place
// (path holds pathChars): a final backslash, then "Glimmora\" unless the last
// folder already is "Glimmora" (ignoring case). A drive root always gets the
// name. A name that would not fit is left off.
void ApplyProductFolderName(wchar_t* path, size_t pathChars);
