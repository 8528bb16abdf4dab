// The viewer's executable in an installation folder, as the shell
// integration registers it and the wizard's finish starts it.
#pragma once
#include <stddef.h>

// The viewer's path in the folder: the folder, a backslash unless it ends
// in one, and "glimmora32.exe", into out (outChars). Returns 1, or 0 with an
// empty out when it does not fit.
int BuildViewerPath(const wchar_t* folder, wchar_t* out, size_t outChars);
