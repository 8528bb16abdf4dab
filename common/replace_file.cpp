/*
 * Guards a MoveFileExW replacement so that a read-only file or a folder at the target is refused
 * before the move.
 */
#include "common/replace_file.h"

#include <windows.h>

bool CanBeReplaced(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        // A caller reading GetLastError after false sees access denied.
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

bool ReplaceWithFile(const wchar_t* from, const wchar_t* to) {
    return CanBeReplaced(to) && MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}
