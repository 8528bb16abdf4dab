/*
 * Concatenates an installation folder and a member name with no separator between them, turns
 * every "/" into "\", and fails when the result exceeds kUninstallPathChars.
 */
#include "uninstall/installed_files.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "product/path_limits.h"

bool MemberPath(const wchar_t* folder, const wchar_t* member, wchar_t* out) {
    if (FAILED(StringCchPrintfW(out, kUninstallPathChars, L"%s%s", folder, member))) return false;
    for (wchar_t* p = out; *p; ++p)
        if (*p == L'/') *p = L'\\';
    return true;
}
