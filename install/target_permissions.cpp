#include "install/target_permissions.h"

#include <wchar.h>
#include <windows.h>

#include "common/path_text.h"
#include "common/registry.h"

namespace {
const wchar_t kCurrentVersionKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
// The program-files folders that the system names: the one of the
// program's own bitness, the 32-bit one and the 64-bit one (the last two
// only on 64-bit Windows). Only administrators can change these values.
const wchar_t* const kProgramFilesValues[] = {L"ProgramFilesDir", L"ProgramFilesDir (x86)", L"ProgramW6432Dir"};

// Whether the first prefixChars characters of folder name programFiles or a
// folder below it.
bool StartsInside(const wchar_t* folder, size_t prefixChars, const wchar_t* programFiles) {
    size_t length = wcslen(programFiles);
    while (length > 0 && programFiles[length - 1] == L'\\') --length;
    return length > 0 && prefixChars > length && _wcsnicmp(folder, programFiles, length) == 0 &&
           folder[length] == L'\\';
}
}  // namespace

bool NewLevelsNeedProtection(const wchar_t* folder, size_t existingPrefix) {
    for (const wchar_t* value : kProgramFilesValues) {
        wchar_t programFiles[kPathChars] = {};
        if (ReadRegistryString(HKEY_LOCAL_MACHINE, kCurrentVersionKey, value, programFiles, kPathChars) &&
            StartsInside(folder, existingPrefix, programFiles))
            return false;
    }
    return true;
}
