/*
 * Keeps file operations inside one folder: the constructor fixes the folder's full path with a
 * final backslash and, where the system reports final paths, the folder's final path as well.
 * Check, Open, Delete and Move first make the given path full and require it to lie under the
 * folder text (FullPath). CheckLevels then opens each level below the folder without following
 * reparse points, and LeadsTo compares each opened handle's final path with the folder's final
 * path plus the same levels. Delete and Move act on the one handle that was checked.
 * CreateFreshFile builds a ContainedFolder on a path's parent to clear a plain file that is in its
 * way.
 */
#include "common/contained_folder.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/owners.h"
#include "common/open_file_rename.h"

namespace {
// The native calls and structures that every Windows NT has: deleting and
// changing attributes through a handle (the Win32 forms are Vista and later).
constexpr int kFileBasicInformation = 4;
// Like kFileBasicInformation, a FILE_INFORMATION_CLASS value that SetInformation passes as the
// native call's last argument.
constexpr int kFileDispositionInformation = 13;

// Same layout as the native IO_STATUS_BLOCK: the union makes status as wide as a pointer, so
// information sits at the right offset on 32 and 64 bits.
struct IoStatus {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};

// Layout of FILE_BASIC_INFORMATION; Delete leaves all four times zero, so only the attributes
// change.
struct BasicInformation {
    LARGE_INTEGER creationTime;  // 0: unchanged
    LARGE_INTEGER lastAccessTime;
    LARGE_INTEGER lastWriteTime;
    LARGE_INTEGER changeTime;
    ULONG fileAttributes;  // 0: unchanged
};

// FILE_DISPOSITION_INFORMATION: a nonzero deleteFile marks the open object for deletion once its
// last handle is closed.
struct DispositionInformation {
    BOOLEAN deleteFile;
};

using SetInformationFile = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);
using FinalPathFunction = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

// Looks up a function in a module that is already loaded (GetModuleHandleW takes no reference, so
// nothing is freed). The result is null when the module or the name is absent.
template <typename Fn>
Fn SystemFunction(const wchar_t* module, const char* name) {
    HMODULE loaded = GetModuleHandleW(module);
    return loaded ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
}

bool SetInformation(HANDLE handle, void* data, ULONG bytes, int kind) {
    auto set = SystemFunction<SetInformationFile>(L"ntdll.dll", "NtSetInformationFile");
    IoStatus status = {};
    // Native status codes below zero are errors, so success and informational codes both count as
    // done. A function that could not be found counts as failure.
    return set && set(handle, &status, data, bytes, kind) >= 0;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The handle's final path (FILE_NAME_NORMALIZED, "\\?\" form) without a
// final backslash; false where the system cannot tell it.
bool FinalPathOf(HANDLE handle, wchar_t* out, size_t outChars) {
    auto finalPath = SystemFunction<FinalPathFunction>(L"kernel32.dll", "GetFinalPathNameByHandleW");
    if (!finalPath) return false;
    DWORD length = finalPath(handle, out, static_cast<DWORD>(outChars), 0);
    // A length at or above outChars is the size the call would need, so the path did not fit.
    if (length == 0 || length >= outChars) return false;
    while (length > 0 && out[length - 1] == L'\\') out[--length] = L'\0';
    return length > 0;
}
}  // namespace

ContainedFolder::ContainedFolder(const wchar_t* folder) {
    wchar_t full[kContainedPathChars];
    // If the folder text is empty or its full path does not fit, m_full stays empty and valid() is
    // false.
    DWORD length = folder && folder[0] ? GetFullPathNameW(folder, kContainedPathChars, full, nullptr) : 0;
    if (length == 0 || length >= kContainedPathChars) return;
    // The final backslash makes FullPath's prefix test end on a level boundary. For example,
    // "C:\work" becomes "C:\work\", so "C:\work2" does not count as inside.
    if (full[length - 1] != L'\\' && FAILED(StringCchCatW(full, kContainedPathChars, L"\\"))) return;
    // The folder itself is where the caller chose it; only what is below it
    // is checked. Its final path is the measure for every level below.
    if (SystemFunction<FinalPathFunction>(L"kernel32.dll", "GetFinalPathNameByHandleW")) {
        // The folder is opened without FILE_FLAG_OPEN_REPARSE_POINT, so a link as the folder
        // itself is resolved, and its target's final path becomes m_final.
        ScopedHandle opened(CreateFileW(full, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!opened.valid() || !FinalPathOf(opened.get(), m_final, kContainedPathChars) ||
            FAILED(StringCchCatW(m_final, kContainedPathChars, L"\\")))
            return;  // not valid: nothing is reached inside
    }
    // m_full is set last, so valid() holds only when every step before it succeeded.
    StringCchCopyW(m_full, kContainedPathChars, full);
}

bool ContainedFolder::FullPath(const wchar_t* path, wchar_t* full) const {
    if (!valid() || !path || !path[0]) return false;
    DWORD length = GetFullPathNameW(path, kContainedPathChars, full, nullptr);
    if (length == 0 || length >= kContainedPathChars) return false;
    size_t folderLength = wcslen(m_full);
    // The folder itself, or a path below it.
    if (length + 1 == folderLength) return _wcsnicmp(full, m_full, length) == 0;
    return length > folderLength && _wcsnicmp(full, m_full, folderLength) == 0;
}

bool ContainedFolder::LeadsTo(HANDLE handle, const wchar_t* full) const {
    BY_HANDLE_FILE_INFORMATION info;
    // A reparse point makes the handle count as elsewhere, whatever it points to.
    if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    // Without a final path to compare, the reparse-point test alone decides.
    if (!m_final[0]) return true;
    wchar_t expected[kContainedPathChars], actual[kContainedPathChars];
    size_t folderLength = wcslen(m_full);
    // rest is the text below the folder. For example, full "C:\work\a\b" with m_full "C:\work\"
    // gives "a\b", so expected is m_final followed by "a\b"; for the folder itself rest is empty.
    const wchar_t* rest = wcslen(full) > folderLength ? full + folderLength : L"";
    if (FAILED(StringCchPrintfW(expected, kContainedPathChars, L"%s%s", m_final, rest))) return false;
    size_t expectedLength = wcslen(expected);
    while (expectedLength > 0 && expected[expectedLength - 1] == L'\\') expected[--expectedLength] = L'\0';
    return FinalPathOf(handle, actual, kContainedPathChars) && _wcsicmp(actual, expected) == 0;
}

// Opens every level below the folder down to full's folder (lastLevel:
// down to full itself) without following links, and checks where each one
// leads.
Reach ContainedFolder::CheckLevels(const wchar_t* full, bool lastLevel) const {
    size_t length = wcslen(full);
    while (length > 0 && full[length - 1] == L'\\') --length;
    wchar_t level[kContainedPathChars];
    // i starts at the folder text's length, so the folder itself is never opened here. Each later
    // backslash ends one level: "C:\work\a\b" opens "C:\work\a", and with lastLevel also
    // "C:\work\a\b". The loop stops at the first level that fails.
    for (size_t i = wcslen(m_full); i <= length; ++i) {
        bool end = i == length;
        if (!end && full[i] != L'\\') continue;
        if (end && !lastLevel) break;
        if (FAILED(StringCchCopyNW(level, kContainedPathChars, full, i))) return Reach::kUnknown;
        ScopedHandle opened(
            CreateFileW(level, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, kNoFollow, nullptr));
        // An absent level means everything below it is absent too. Other open failures, such as
        // sharing or rights, give kUnknown.
        if (!opened.valid()) return IsMissingError(GetLastError()) ? Reach::kMissing : Reach::kUnknown;
        if (!LeadsTo(opened.get(), level)) return Reach::kElsewhere;
    }
    return Reach::kInside;
}

Reach ContainedFolder::Check(const wchar_t* path) const {
    wchar_t full[kContainedPathChars];
    if (!valid()) return Reach::kUnknown;
    if (!FullPath(path, full)) return Reach::kElsewhere;
    return CheckLevels(full, true);
}

HANDLE ContainedFolder::Open(const wchar_t* path, DWORD access, DWORD share, Reach* reach) const {
    Reach unused;
    Reach& result = reach ? *reach : unused;
    wchar_t full[kContainedPathChars];
    // Only the levels above the path are checked first; the object itself is checked on the handle
    // that is returned.
    result = !valid() ? Reach::kUnknown : !FullPath(path, full) ? Reach::kElsewhere : CheckLevels(full, false);
    if (result != Reach::kInside) return INVALID_HANDLE_VALUE;
    // With kNoFollow, a link at the last level is opened as itself, so LeadsTo sees its reparse
    // attribute.
    HANDLE opened = CreateFileW(full, access, share, nullptr, OPEN_EXISTING, kNoFollow, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        result = IsMissingError(GetLastError()) ? Reach::kMissing : Reach::kUnknown;
        return INVALID_HANDLE_VALUE;
    }
    if (!LeadsTo(opened, full)) {
        CloseHandle(opened);
        result = Reach::kElsewhere;
        return INVALID_HANDLE_VALUE;
    }
    return opened;
}

Reach ContainedFolder::Delete(const wchar_t* path) const {
    Reach reach;
    // DELETE is needed for the disposition and FILE_WRITE_ATTRIBUTES for clearing read-only.
    // Sharing everything lets this open succeed beside other handles that allow it.
    ScopedHandle opened(Open(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll, &reach));
    if (!opened.valid()) return reach;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(opened.get(), &info)) return Reach::kUnknown;
    // A read-only file refuses the delete disposition, so the attribute is cleared first. If that
    // fails, the disposition call below fails and gives kUnknown.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        BasicInformation basic = {};
        basic.fileAttributes = info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
        // Attributes of zero would mean unchanged, so FILE_ATTRIBUTE_NORMAL stands in for "none".
        if (!basic.fileAttributes) basic.fileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetInformation(opened.get(), &basic, sizeof(basic), kFileBasicInformation);
    }
    DispositionInformation disposition = {TRUE};
    if (!SetInformation(opened.get(), &disposition, sizeof(disposition), kFileDispositionInformation))
        return Reach::kUnknown;
    // The object goes when this last handle is closed, so the result of the close decides between
    // kInside and kUnknown.
    return opened.Close() ? Reach::kInside : Reach::kUnknown;
}

Reach ContainedFolder::Move(const wchar_t* from, const wchar_t* to) const {
    wchar_t toFull[kContainedPathChars];
    if (!valid()) return Reach::kUnknown;
    // The text of to must lie under the folder before from is opened at all.
    if (!FullPath(to, toFull)) return Reach::kElsewhere;
    Reach reach;
    // No sharing of DELETE: nothing can rename or replace it while it is held.
    ScopedHandle opened(Open(from, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, &reach));
    if (!opened.valid()) return reach;
    // A destination folder that is missing or unreadable is reported as kUnknown, so kMissing
    // keeps meaning that from is absent.
    Reach destination = CheckLevels(toFull, false);
    if (destination != Reach::kInside) return destination == Reach::kElsewhere ? destination : Reach::kUnknown;
    if (CheckLevels(toFull, true) != Reach::kMissing) return Reach::kUnknown;  // never replaced
    // The rename goes through the held handle, so the object renamed is the one that was checked.
    return RenameOpenFile(opened.get(), toFull) ? Reach::kInside : Reach::kUnknown;
}

HANDLE CreateFreshFile(const wchar_t* path, DWORD access, DWORD share) {
    HANDLE file = CreateFileW(path, access, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CREATE_NEW fails with ERROR_FILE_EXISTS whenever the name is taken; any other outcome,
    // success or failure, is returned as it is.
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    // Only a plain file of the name is in the way to be cleared; a folder
    // of that name is someone's, and the file cannot be made.
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return INVALID_HANDLE_VALUE;
    wchar_t full[kContainedPathChars];
    DWORD length = GetFullPathNameW(path, kContainedPathChars, full, nullptr);
    // The parent folder text with its final backslash: "C:\out\log.txt" gives "C:\out\". Delete on
    // it removes the name without following a link, and a link gives kElsewhere, so nothing is
    // made.
    wchar_t* separator = length > 0 && length < kContainedPathChars ? wcsrchr(full, L'\\') : nullptr;
    if (!separator) return INVALID_HANDLE_VALUE;
    separator[1] = L'\0';
    if (ContainedFolder(full).Delete(path) != Reach::kInside) return INVALID_HANDLE_VALUE;
    // CREATE_NEW again: if something took the name in the meantime, this fails rather than open
    // it.
    return CreateFileW(path, access, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}
