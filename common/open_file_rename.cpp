#include "common/open_file_rename.h"

#include <string.h>
#include <wchar.h>
#include <strsafe.h>

#include "common/owners.h"

namespace {
// The native call and its structures, as every Windows NT has them.
constexpr int kFileRenameInformation = 10;

// The status block that the native call fills; the code here never reads it afterwards.
struct IoStatus {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};

// fileName is a variable-length tail: the block is allocated with room for kNativePathChars
// characters after the header, and offsetof gives where they begin.
struct RenameInformation {
    BOOLEAN replaceIfExists;
    HANDLE rootDirectory;
    ULONG fileNameLength;  // in bytes, without a terminator
    WCHAR fileName[1];
};

using SetInformationFile = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);

SetInformationFile FindSetInformationFile() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll ? reinterpret_cast<SetInformationFile>(
                       reinterpret_cast<void*>(GetProcAddress(ntdll, "NtSetInformationFile")))
                 : nullptr;
}

bool StartsWith(const wchar_t* text, const wchar_t* start) {
    return wcsncmp(text, start, wcslen(start)) == 0;
}

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
}  // namespace

bool NativePathOf(const wchar_t* fullPath, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0) return false;
    out[0] = L'\0';
    if (!fullPath) return false;
    HRESULT result = E_INVALIDARG;
    // Each branch needs text after its prefix; "\\.\" device paths and a third leading backslash
    // fall through and leave E_INVALIDARG.
    if (StartsWith(fullPath, L"\\\\?\\") && fullPath[4])
        result = StringCchPrintfW(out, outChars, L"\\??\\%ls", fullPath + 4);
    else if (StartsWith(fullPath, L"\\\\") && fullPath[2] && fullPath[2] != L'.' && fullPath[2] != L'\\')
        result = StringCchPrintfW(out, outChars, L"\\??\\UNC\\%ls", fullPath + 2);
    else if (IsLetter(fullPath[0]) && fullPath[1] == L':' && fullPath[2] == L'\\')
        result = StringCchPrintfW(out, outChars, L"\\??\\%ls", fullPath);
    // StringCchPrintfW leaves cut-off text when the result is too long, so the buffer is cleared
    // to keep a partial path from the caller.
    if (FAILED(result)) out[0] = L'\0';
    return SUCCEEDED(result);
}

bool RenameOpenFile(HANDLE file, const wchar_t* newName) {
    SetInformationFile setInformation = FindSetInformationFile();
    if (!setInformation || !newName || !newName[0]) return false;

    wchar_t full[kNativePathChars];
    // When the buffer is too small, GetFullPathNameW returns the size it needs including the
    // terminator, so a length of kNativePathChars or more means the path did not fit.
    DWORD length = GetFullPathNameW(newName, kNativePathChars, full, nullptr);
    if (length == 0 || length >= kNativePathChars) return false;
    // HEAP_ZERO_MEMORY keeps the name terminated, whatever its length.
    HeapBlock block(offsetof(RenameInformation, fileName) + kNativePathChars * sizeof(wchar_t),
                    HEAP_ZERO_MEMORY);
    auto* info = block.as<RenameInformation>();
    if (!info || !NativePathOf(full, info->fileName, kNativePathChars)) return false;
    info->replaceIfExists = FALSE;
    info->rootDirectory = nullptr;
    info->fileNameLength = static_cast<ULONG>(wcslen(info->fileName) * sizeof(wchar_t));
    IoStatus status = {};
    // The size passed counts the header, the name and one terminator character.
    ULONG bytes = static_cast<ULONG>(offsetof(RenameInformation, fileName) + info->fileNameLength + sizeof(wchar_t));
    // NTSTATUS values below zero are failures; zero and above count as success.
    return setInformation(file, &status, info, bytes, kFileRenameInformation) >= 0;
}
