/*
 * Joins a final name and a suffix; a name too long for out gives false.
 */
#include "payload/staging_names.h"

#include <windows.h>
#include <strsafe.h>

bool SuffixedName(const wchar_t* finalName, const wchar_t* suffix, wchar_t* out, size_t outChars) {
    return SUCCEEDED(StringCchPrintfW(out, outChars, L"%s%s", finalName, suffix));
}
