#include "install/target_folder.h"

#include <string.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/canonical_path.h"
#include "common/path_text.h"
#include "common/registry.h"
#include "product/path_limits.h"
#include "product/product.h"
#include "product/registry_names.h"
#include "res/resource_ids.h"

namespace {
const wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kFixedDefaultFolder[] = L"C:\\Glimmora\\";
constexpr size_t kResolveChars = kDoublePathChars;
// The characters after a "%" that the shell replaces in a registered
// command: parameters, all of them, the item and its folder and parts.
const wchar_t kShellParameterLetters[] = L"0123456789*LlIDVW~";

// The folder text as EnsureFolder's rebuild leaves it, made without creating
// anything: blanks trimmed at both ends and at the end of every level, runs
// of backslashes collapsed (the two of a UNC start stay, and so does a single
// leading one). out holds outChars; false when the text does not fit.
bool NormaliseFolderText(const wchar_t* folder, wchar_t* out, size_t outChars) {
    size_t begin = 0;
    size_t end = wcslen(folder);
    while (begin < end && folder[begin] == L' ') ++begin;
    while (end > begin && folder[end - 1] == L' ') --end;
    size_t used = 0;
    auto put = [&](wchar_t c) {
        if (used + 1 >= outChars) return false;
        out[used++] = c;
        return true;
    };
    size_t i = begin;
    if (end - begin >= 2 && folder[i] == L'\\' && folder[i + 1] == L'\\') {
        put(L'\\');
        put(L'\\');
        i += 2;
    }
    for (; i < end; ++i) {
        wchar_t c = folder[i];
        if (c != L'\\') {
            if (!put(c)) return false;
            continue;
        }
        while (used > 0 && out[used - 1] == L' ') --used;
        if (used > 0 && out[used - 1] == L'\\') continue;
        if (!put(c)) return false;
    }
    out[used] = L'\0';
    return true;
}
}  // namespace

int FindEarlierInstallation(wchar_t* out) {
    out[0] = L'\0';
    wchar_t command[kOpenCommandReadChars] = {};
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kAppOpenCommandKey, nullptr, command, kOpenCommandReadChars))
        return 0;
    if (!command[0] || !wcsstr(command, kViewerExeName)) return 0;

    // A path too long for a path buffer is not cut into another folder.
    wchar_t path[kPathChars] = {};
    const wchar_t* start = command + 1;
    const wchar_t* quote = wcschr(start, L'"');
    size_t len = quote ? static_cast<size_t>(quote - start) : wcslen(start);
    if (len >= kPathChars) return 0;
    StringCchCopyNW(path, kPathChars, start, len);

    ComposePathParts(path, out, kPathChars, kPathDrive | kPathDirectory);
    AppendBackslash(out, kPathChars);
    return 1;
}

int GetDefaultTargetFolder(wchar_t* out) {
    StringCchCopyW(out, kPathChars, kFixedDefaultFolder);
    wchar_t programFiles[kPathChars] = {};
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProgramFilesDir",
                            programFiles, kPathChars) ||
        !programFiles[0])
        return 1;  // keep the fixed default
    AppendBackslash(programFiles, kPathChars);
    wchar_t folder[kPathChars] = {};
    if (FAILED(StringCchPrintfW(folder, kPathChars, L"%s%s", programFiles, kProductName)))
        return 1;
    StringCchCopyW(out, kPathChars, folder);
    return 1;
}

int ResolveTargetFolder(const wchar_t* folder, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return 0;
    out[0] = L'\0';
    wchar_t clean[kResolveChars] = {};
    if (!NormaliseFolderText(folder ? folder : L"", clean, kResolveChars)) return 0;
    if (!clean[0]) return 1;  // blanks only: nothing to resolve

    // A device prefix with no plain form stays as it was given, for
    // TargetFolderRefusal to name.
    wchar_t resolved[kResolveChars] = {};
    wchar_t plain[kResolveChars] = {};
    if (HasDevicePrefix(clean) && !PlainPathSpelling(clean, plain, kResolveChars)) {
        StringCchCopyW(resolved, kResolveChars, clean);
    } else if (!CanonicalPath(clean, resolved, kResolveChars)) {
        return 0;
    }
    AppendBackslash(resolved, kResolveChars);
    if (FAILED(StringCchCopyW(out, outChars, resolved))) {
        out[0] = L'\0';
        return 0;
    }
    size_t resolvedLength = wcslen(resolved);
    bool complete = resolvedLength > 0 && resolved[resolvedLength - 1] == L'\\';
    return complete && resolvedLength <= kMaxTargetFolderChars ? 1 : 0;
}

bool HasShellParameter(const wchar_t* folder) {
    for (const wchar_t* p = wcschr(folder, L'%'); p; p = wcschr(p + 1, L'%'))
        if (p[1] && wcschr(kShellParameterLetters, p[1])) return true;
    return false;
}

int TargetFolderRefusal(const wchar_t* resolved) {
    // Every spelling of a folder is judged in its canonical form.
    wchar_t canonical[kResolveChars] = {};
    if (!ComparablePath(resolved, canonical, kResolveChars)) return IDS_TARGET_NO_PLAIN_FORM;
    AppendBackslash(canonical, kResolveChars);
    if (HasShellParameter(canonical)) return IDS_TARGET_SHELL_PARAMETER;
    size_t length = wcslen(canonical);
    if (length == 3 && canonical[1] == L':' && canonical[2] == L'\\') return IDS_TARGET_DRIVE_ROOT;
    if (length > 2 && canonical[0] == L'\\' && canonical[1] == L'\\') {
        // \\server\share\ and nothing below it.
        int separators = 0;
        for (size_t i = 2; i < length; ++i)
            if (canonical[i] == L'\\') ++separators;
        if (separators <= 2) return IDS_TARGET_DRIVE_ROOT;
    }
    wchar_t windows[kPathChars] = {};
    UINT got = GetWindowsDirectoryW(windows, kPathChars);
    if (got == 0 || got >= kPathChars) return 0;
    wchar_t canonicalWindows[kResolveChars] = {};
    if (!ComparablePath(windows, canonicalWindows, kResolveChars)) return 0;
    AppendBackslash(canonicalWindows, kResolveChars);
    size_t windowsLength = wcslen(canonicalWindows);
    if (length >= windowsLength && _wcsnicmp(canonical, canonicalWindows, windowsLength) == 0)
        return IDS_TARGET_WINDOWS_FOLDER;
    return 0;
}
