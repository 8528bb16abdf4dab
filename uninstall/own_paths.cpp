/*
 * Decides whether a path text names one of the installed files in a given folder. LeadingPath
 * takes the path out of the text, and IsInstalledPath canonicalises it and matches each non-folder
 * member's name against its end. The part before that name is then normalised and compared with
 * the normalised folder. NamesInstalledFile chains the two steps.
 */
#include "uninstall/own_paths.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/canonical_path.h"
#include "common/path_text.h"
#include "product/path_limits.h"
#include "uninstall/installed_files.h"
#include "uninstall/protected_folders.h"

namespace {
// Compares case-insensitively, with "/" and "\" treated as equal; the result is true only when
// both strings end at the same place.
bool SameName(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        wchar_t x = *a == L'/' ? L'\\' : *a;
        wchar_t y = *b == L'/' ? L'\\' : *b;
        if (towlower(x) != towlower(y)) return false;
        if (!x) return true;
    }
}

// The folder part of path (with its final backslash) in the normalised form
// of NormalizeFolder, and the rest of path after it in rest.
bool SplitNormalized(const wchar_t* path, wchar_t* folder, const wchar_t** rest) {
    const wchar_t* separator = LastSeparator(path);
    if (!separator) return false;
    wchar_t part[kUninstallPathChars];
    // The copy keeps the final separator, so the folder part stays a folder when it is normalised;
    // rest then points just past that separator.
    if (FAILED(StringCchCopyNW(part, kUninstallPathChars, path, static_cast<size_t>(separator - path) + 1)) ||
        !NormalizeFolder(part, folder, kUninstallPathChars))
        return false;
    size_t length = wcslen(folder);
    if (length == 0 || folder[length - 1] != L'\\') {
        if (FAILED(StringCchCatW(folder, kUninstallPathChars, L"\\"))) return false;
    }
    *rest = separator + 1;
    return true;
}
}  // namespace

bool LeadingPath(const wchar_t* text, wchar_t* out, size_t outChars) {
    if (!text) return false;
    while (*text == L' ') ++text;
    if (*text == L'"') {
        const wchar_t* end = wcschr(text + 1, L'"');
        // An unclosed quote or an empty pair of quotes gives no path.
        if (!end || end == text + 1) return false;
        return SUCCEEDED(StringCchCopyNW(out, outChars, text + 1, static_cast<size_t>(end - text - 1)));
    }
    if (FAILED(StringCchCopyW(out, outChars, text))) return false;
    size_t length = wcslen(out);
    while (length > 0 && out[length - 1] == L' ') out[--length] = L'\0';
    // An icon value: "path,index".
    wchar_t* comma = wcsrchr(out, L',');
    if (comma) {
        const wchar_t* p = comma + 1;
        if (*p == L'-') ++p;
        // Only an optional minus followed by at least one digit counts as an index. "x.dll,-101"
        // becomes "x.dll", while "a,b" and "a," keep their commas.
        bool digits = *p != L'\0';
        for (; *p; ++p)
            if (*p < L'0' || *p > L'9') digits = false;
        if (digits) *comma = L'\0';
    }
    return out[0] != L'\0';
}

bool IsInstalledPath(const wchar_t* path, const wchar_t* folder) {
    // The path as stored may be spelled in any form ("\\?\C:\...", ".."
    // levels, doubled separators): its canonical form is compared.
    wchar_t full[kUninstallPathChars];
    if (!CanonicalPath(path, full, kUninstallPathChars)) return false;
    wchar_t own[kUninstallPathChars];
    if (!NormalizeFolder(folder, own, kUninstallPathChars)) return false;
    if (own[wcslen(own) - 1] != L'\\' && FAILED(StringCchCatW(own, kUninstallPathChars, L"\\"))) return false;
    size_t ownLength = wcslen(own);
    // Any level of the path may be in short form: the member's name decides
    // where the installation folder ends.
    for (int i = 0; i < kInstalledMemberCount; ++i) {
        const wchar_t* member = kInstalledMembers[i];
        if (IsFolderMember(member)) continue;
        size_t memberLength = wcslen(member);
        size_t fullLength = wcslen(full);
        // The path must be longer than the member name, so something has to come before it.
        if (fullLength <= memberLength || !SameName(full + fullLength - memberLength, member)) continue;
        wchar_t head[kUninstallPathChars];
        if (FAILED(StringCchCopyNW(head, kUninstallPathChars, full, fullLength - memberLength))) continue;
        // The text before the member must end in a backslash, so a member "x.dll" matches
        // "...\x.dll" but not "...\myx.dll".
        if (head[0] == L'\0' || head[wcslen(head) - 1] != L'\\') continue;
        wchar_t normal[kUninstallPathChars];
        const wchar_t* rest = nullptr;
        // Normalising the head resolves short or odd spellings of its levels; since the head ends
        // in a backslash, rest must be empty.
        if (!SplitNormalized(head, normal, &rest) || *rest) continue;
        if (wcslen(normal) == ownLength && _wcsicmp(normal, own) == 0) return true;
    }
    return false;
}

bool NamesInstalledFile(const wchar_t* text, const wchar_t* folder) {
    wchar_t path[kUninstallPathChars];
    return LeadingPath(text, path, kUninstallPathChars) && IsInstalledPath(path, folder);
}
