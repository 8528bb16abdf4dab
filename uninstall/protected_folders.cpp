/*
 * Decides whether a folder is one the uninstaller must keep. IsProtectedFolder brings the
 * candidate into one form through NormalizeFolder and refuses it when that fails, when it is a
 * drive or share root, or when it is a user's profile root. It then asks the system for its named
 * folders four ways: old folder ids, the known-folder call found in shell32 at run time,
 * environment variables, and the Windows, system and temporary directories. A candidate equal to
 * one of them, or above one, is protected.
 */
#include "uninstall/protected_folders.h"

#include <wchar.h>
#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <strsafe.h>

#include "common/canonical_path.h"
#include "common/owners.h"
#include "common/registry.h"
#include "product/path_limits.h"

namespace {
// The folders the system names through the old folder ids (every version).
constexpr int kFolderIds[] = {
    CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS,
    CSIDL_MYPICTURES, CSIDL_COMMON_PICTURES, CSIDL_MYMUSIC, CSIDL_COMMON_MUSIC, CSIDL_MYVIDEO,
    CSIDL_COMMON_VIDEO, CSIDL_FAVORITES, CSIDL_COMMON_FAVORITES, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA,
    CSIDL_COMMON_APPDATA, CSIDL_PROFILE, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS,
    CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP, CSIDL_COMMON_STARTUP, CSIDL_TEMPLATES, CSIDL_COMMON_TEMPLATES,
    CSIDL_SENDTO, CSIDL_RECENT, CSIDL_NETHOOD, CSIDL_PRINTHOOD, CSIDL_COOKIES, CSIDL_HISTORY,
    CSIDL_INTERNET_CACHE, CSIDL_ADMINTOOLS, CSIDL_COMMON_ADMINTOOLS, CSIDL_CDBURN_AREA, CSIDL_FONTS,
    CSIDL_RESOURCES, CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES,
    CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86,
};

// Folders that only the newer known-folder call names (Vista and later).
const KNOWNFOLDERID* const kKnownFolders[] = {
    &FOLDERID_Downloads, &FOLDERID_SavedGames, &FOLDERID_Links, &FOLDERID_Contacts,
    &FOLDERID_Public, &FOLDERID_PublicDownloads, &FOLDERID_UserProfiles, &FOLDERID_ProgramFilesX64,
    &FOLDERID_ProgramFilesCommonX64, &FOLDERID_LocalAppDataLow, &FOLDERID_ProgramData,
};

// Environment variables that name system folders, also those of the other
// bitness that the folder ids of a 32-bit program do not report.
constexpr const wchar_t* const kFolderVariables[] = {
    L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"CommonProgramFiles",
    L"CommonProgramFiles(x86)", L"CommonProgramW6432", L"SystemRoot", L"windir", L"USERPROFILE",
    L"ALLUSERSPROFILE", L"PUBLIC", L"ProgramData", L"APPDATA", L"LOCALAPPDATA", L"TEMP", L"TMP",
};

using GetKnownFolderPath = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);

// A drive with or without its backslash, or a share root. For a UNC path only backslashes followed
// by more text count: "\\server\share" and "\\server\share\" have one and are roots,
// "\\server\share\dir" has two and is not.
bool IsRoot(const wchar_t* folder) {
    size_t length = wcslen(folder);
    if (length <= 3 && length >= 2 && folder[1] == L':') return true;
    if (length >= 2 && folder[0] == L'\\' && folder[1] == L'\\') {
        // "\\server\share" and anything shorter.
        int separators = 0;
        for (const wchar_t* p = folder + 2; *p; ++p)
            if (*p == L'\\' && p[1]) ++separators;
        return separators < 2;
    }
    return false;
}

// Whether candidate (normalised) is known (any form) or a folder above it.
bool CoversKnown(const wchar_t* candidate, const wchar_t* known) {
    if (!known || !known[0]) return false;
    wchar_t normal[kUninstallPathChars];
    if (!NormalizeFolder(known, normal, kUninstallPathChars)) return false;
    size_t length = wcslen(candidate);
    if (_wcsnicmp(normal, candidate, length) != 0) return false;
    // The prefix must end at a path boundary: "C:\Apps" covers "C:\Apps\Tools" but not
    // "C:\AppsData"; a root such as "C:\" ends in a backslash itself and so covers every folder on
    // its drive. candidate is never empty here, since NormalizeFolder refuses empty text.
    return normal[length] == L'\0' || normal[length] == L'\\' || candidate[length - 1] == L'\\';
}
// The machine's profile list: ProfilesDirectory names the folder holding the profiles, and each
// subkey's ProfileImagePath names one profile.
constexpr const wchar_t kProfileListKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr const wchar_t kProfilesDirectoryValue[] = L"ProfilesDirectory";
constexpr const wchar_t kProfileImagePathValue[] = L"ProfileImagePath";

bool SameNormalized(const wchar_t* candidate, const wchar_t* folder) {
    wchar_t normal[kUninstallPathChars];
    return folder && folder[0] && NormalizeFolder(folder, normal, kUninstallPathChars) &&
           _wcsicmp(normal, candidate) == 0;
}

// A registry text with its variables expanded (kUninstallPathChars).
bool ReadExpanded(HKEY key, const wchar_t* valueName, wchar_t* out) {
    wchar_t raw[kUninstallPathChars] = {};
    if (!ReadRegistryKeyString(key, valueName, raw, kUninstallPathChars)) return false;
    // The result counts the terminator, or is 0 on failure, so a result above the buffer size
    // means the expansion did not fit.
    DWORD length = ExpandEnvironmentStringsW(raw, out, kUninstallPathChars);
    return length > 0 && length <= kUninstallPathChars;
}

// Whether candidate (normalised) is the root of any user's profile: a
// profile the system lists, or a folder directly in the folder of the
// profiles (also one whose user has not signed in yet).
bool IsProfileRoot(const wchar_t* candidate) {
    wchar_t parent[kUninstallPathChars];
    // Text too long to copy is treated as a profile root, so the caller keeps the folder.
    if (FAILED(StringCchCopyW(parent, kUninstallPathChars, candidate))) return true;
    // The parent is the candidate cut at its last backslash: "C:\Users\Ann" gives "C:\Users".
    // Roots never reach here, the caller checks them first.
    wchar_t* separator = wcsrchr(parent, L'\\');
    if (!separator) return false;
    *separator = L'\0';

    wchar_t known[kUninstallPathChars];
    // The current user's profile without its last part is the folder of the profiles.
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, known))) {
        wchar_t* own = wcsrchr(known, L'\\');
        if (own) *own = L'\0';
        if (SameNormalized(parent, known)) return true;
    }
    RegistryKey profiles;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ, profiles.receive()) != ERROR_SUCCESS)
        return false;
    if (ReadExpanded(profiles.get(), kProfilesDirectoryValue, known) && SameNormalized(parent, known)) return true;
    wchar_t name[256];
    // Each listed profile is compared with the candidate itself, not its parent; the loop returns
    // false once enumeration fails, at the last subkey or at a name too long for name.
    for (DWORD index = 0;; ++index) {
        DWORD chars = ARRAYSIZE(name);
        if (RegEnumKeyExW(profiles.get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        RegistryKey profile;
        if (RegOpenKeyExW(profiles.get(), name, 0, KEY_QUERY_VALUE, profile.receive()) == ERROR_SUCCESS &&
            ReadExpanded(profile.get(), kProfileImagePathValue, known) && SameNormalized(candidate, known))
            return true;
    }
}
}  // namespace

bool NormalizeFolder(const wchar_t* folder, wchar_t* out, unsigned long outChars) {
    if (!folder || !folder[0]) return false;
    // Any spelling of the folder, device prefixes included, in its one
    // canonical form.
    wchar_t canonical[kUninstallPathChars];
    if (!ComparablePath(folder, canonical, kUninstallPathChars)) return false;
    if (FAILED(StringCchCopyW(out, outChars, canonical))) return false;
    size_t chars = wcslen(out);
    while (chars > 0 && out[chars - 1] == L'\\' && !IsRoot(out)) out[--chars] = L'\0';
    // A bare "C:" gets its backslash, so every drive root has the single form "C:\".
    if (chars == 2 && out[1] == L':') return SUCCEEDED(StringCchCatW(out, outChars, L"\\"));
    return chars > 0;
}

bool IsProtectedFolder(const wchar_t* folder) {
    wchar_t candidate[kUninstallPathChars];
    if (!NormalizeFolder(folder, candidate, kUninstallPathChars)) return true;
    if (IsRoot(candidate) || IsProfileRoot(candidate)) return true;

    wchar_t known[kUninstallPathChars];
    // Ids the running system does not support fail and are skipped.
    for (int id : kFolderIds)
        if (SUCCEEDED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, known)) &&
            CoversKnown(candidate, known))
            return true;

    ScopedLibrary shell32(LoadLibraryW(L"shell32.dll"));
    // Looked up by name, so the program still runs where shell32 lacks the call; then only the
    // other checks apply.
    auto getKnownFolderPath = shell32.get() ? shell32.Find<GetKnownFolderPath>("SHGetKnownFolderPath") : nullptr;
    if (getKnownFolderPath) {
        for (const KNOWNFOLDERID* id : kKnownFolders) {
            PWSTR path = nullptr;
            bool covered = SUCCEEDED(getKnownFolderPath(*id, 0, nullptr, &path)) && CoversKnown(candidate, path);
            // Freed whether or not the call succeeded; freeing a null pointer does nothing.
            CoTaskMemFree(path);
            if (covered) return true;
        }
    }

    for (const wchar_t* name : kFolderVariables) {
        DWORD length = GetEnvironmentVariableW(name, known, kUninstallPathChars);
        // The result is the length on success, the size needed when too small, 0 when unset; only
        // a complete value is compared.
        if (length > 0 && length < kUninstallPathChars && CoversKnown(candidate, known)) return true;
    }
    UINT length = GetWindowsDirectoryW(known, kUninstallPathChars);
    if (length > 0 && length < kUninstallPathChars && CoversKnown(candidate, known)) return true;
    length = GetSystemDirectoryW(known, kUninstallPathChars);
    if (length > 0 && length < kUninstallPathChars && CoversKnown(candidate, known)) return true;
    DWORD tempLength = GetTempPathW(kUninstallPathChars, known);
    return tempLength > 0 && tempLength < kUninstallPathChars && CoversKnown(candidate, known);
}
