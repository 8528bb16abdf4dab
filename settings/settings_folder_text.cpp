/*
 * Turns a settings folder text into a path of at most kPathChars characters: ExpandSettingsFolder
 * copies a text without '%' as it is, or passes it through ExpandPercentVariables, then trims
 * blanks and refuses an empty result.
 */
#include "settings/settings_folder_text.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/path_text.h"

int ExpandPercentVariables(const wchar_t* text, wchar_t* out) {
    out[0] = L'\0';
    size_t used = 0;
    auto refuse = [&]() {
        out[0] = L'\0';
        return 0;
    };
    for (const wchar_t* p = text; *p;) {
        if (*p != L'%') {
            if (used + 1 >= kPathChars) return refuse();
            out[used++] = *p++;
            out[used] = L'\0';
            continue;
        }
        const wchar_t* nameStart = p + 1;
        const wchar_t* nameEnd = wcschr(nameStart, L'%');
        if (!nameEnd) nameEnd = nameStart + wcslen(nameStart);
        size_t nameLength = static_cast<size_t>(nameEnd - nameStart);
        if (nameLength >= kPathChars) return refuse();
        // Steps past the closing '%' when there is one. For "%TEMP%\x" the name is TEMP (length 4)
        // and p lands on the backslash; "%%" gives length 0 and adds nothing.
        p = *nameEnd ? nameEnd + 1 : nameEnd;
        if (nameLength == 0) continue;

        wchar_t name[kPathChars] = {};
        StringCchCopyNW(name, kPathChars, nameStart, nameLength);
        wchar_t value[kPathChars] = {};
        DWORD valueLength = GetEnvironmentVariableW(name, value, kPathChars);
        // When value is too small, the call returns the room needed, terminator included, so
        // kPathChars or more means the value cannot fit.
        if (valueLength >= kPathChars) return refuse();  // the room the value would need
        if (valueLength == 0) continue;
        if (used + valueLength >= kPathChars) return refuse();
        StringCchCopyW(out + used, kPathChars - used, value);
        used += valueLength;
    }
    return 1;
}

bool ExpandSettingsFolder(const wchar_t* text, wchar_t* folder) {
    folder[0] = L'\0';
    if (wcschr(text, L'%')) {
        if (!ExpandPercentVariables(text, folder)) return false;
    } else if (FAILED(StringCchCopyW(folder, kPathChars, text))) {
        folder[0] = L'\0';
        return false;
    }
    TrimSpaces(folder);
    return folder[0] != L'\0';
}
