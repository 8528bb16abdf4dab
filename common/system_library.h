// Paths of the system's own libraries, so that one is never loaded from the
// program's folder or the current directory.
#pragma once
#include <stddef.h>

// Full path of a system library: the system directory, a backslash and the
// file name. Returns false when it does not fit into outChars.
bool BuildSystemLibraryPath(const wchar_t* fileName, wchar_t* out, size_t outChars);

// Restricts the search for libraries loaded later to the system directory
// (SetDefaultDllDirectories with LOAD_LIBRARY_SEARCH_SYSTEM32), where the
// system offers that function; does nothing where it does not. The first
// thing both programs do.
void HardenDllSearchPath();
