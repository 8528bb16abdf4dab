#include "payload/extract_payload.h"

#include <direct.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <strsafe.h>

#include <minizip/iowin32.h>

#include "framework/owners.h"
#include "framework/win_app.h"
#include "install/current_directory.h"
#include "install/replace_file.h"
#include "payload/read_cache.h"

namespace {
const char kIconsPluginMark[] = "icons.dll";
// An archive without ZIP64 records holds at most this many members.
constexpr ZPOS64_T kMaxMembers = 0xFFFF;
constexpr size_t kStagedNameChars = kMemberNameChars + ARRAYSIZE(kStagedSuffix) - 1;

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool IsOnlyDotsAndBlanks(const wchar_t* begin, const wchar_t* end) {
    for (const wchar_t* p = begin; p < end; ++p)
        if (*p != L'.' && *p != L' ') return false;
    return true;
}

// The position of the last "/" or "\" of a path, or null.
const wchar_t* LastSeparator(const wchar_t* path) {
    const wchar_t* last = nullptr;
    for (const wchar_t* p = path; *p; ++p)
        if (IsSeparator(*p)) last = p;
    return last;
}

bool IsFolderMember(const char* name) {
    size_t length = strlen(name);
    return length > 0 && (name[length - 1] == '/' || name[length - 1] == '\\');
}

// With keepIconsPlugin exactly 1, every member whose name contains
// "icons.dll" in any letter case stays untouched.
bool IsHeldBack(const char* name, int keepIconsPlugin) {
    if (keepIconsPlugin != 1) return false;
    char lowered[kMemberNameBytes] = {};
    for (size_t i = 0; name[i] && i + 1 < kMemberNameBytes; ++i)
        lowered[i] = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    return strstr(lowered, kIconsPluginMark) != nullptr;
}

bool StagedNameOf(const wchar_t* finalName, wchar_t* out) {
    return SUCCEEDED(StringCchPrintfW(out, kStagedNameChars, L"%s%s", finalName, kStagedSuffix));
}

enum class MemberInfo { kRead, kUnreadable, kRefused };

// The current member's information with its name as stored (kMemberNameBytes)
// and in wide characters (kMemberNameChars). A name that does not fit, holds
// a null byte or would leave the target folder is refused, never cut.
MemberInfo ReadMemberInfo(unzFile archive, unz_file_info64* info, char* name, wchar_t* wideName) {
    if (unzGetCurrentFileInfo64(archive, info, name, kMemberNameBytes, nullptr, 0, nullptr, 0) != UNZ_OK)
        return MemberInfo::kUnreadable;
    if (info->size_filename >= kMemberNameBytes || strlen(name) != info->size_filename)
        return MemberInfo::kRefused;
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wideName, kMemberNameChars))
        return MemberInfo::kRefused;
    return IsSafeMemberName(wideName) ? MemberInfo::kRead : MemberInfo::kRefused;
}

// Walks the central directory once before anything is written: every name
// must be acceptable. Counts the characters of the names (terminators
// included) and leaves the first member current.
bool CheckMemberNames(unzFile archive, ZPOS64_T count, size_t* nameChars) {
    if (count > kMaxMembers) return false;
    for (ZPOS64_T i = 0; i < count; ++i) {
        unz_file_info64 info;
        char name[kMemberNameBytes];
        wchar_t wideName[kMemberNameChars];
        if (ReadMemberInfo(archive, &info, name, wideName) != MemberInfo::kRead) return false;
        *nameChars += wcslen(wideName) + 1;
        if (i + 1 < count && unzGoToNextFile(archive) != UNZ_OK) return false;
    }
    return unzGoToFirstFile(archive) == UNZ_OK;
}

// The staged files of one walk with the DOS times of their members. Staged
// files that are not committed are removed when the owner goes.
class StagedMembers {
public:
    StagedMembers(size_t count, size_t nameChars)
        : m_records(count * sizeof(Record)),
          m_names(nameChars * sizeof(wchar_t)),
          m_capacity(count),
          m_nameCapacity(nameChars) {}
    ~StagedMembers() { Discard(); }
    StagedMembers(const StagedMembers&) = delete;
    StagedMembers& operator=(const StagedMembers&) = delete;

    bool ready() const { return m_records.get() && m_names.get(); }

    // Remembers the member whose staged file has just been created.
    bool Add(const wchar_t* finalName, unsigned long dosDateTime) {
        size_t chars = wcslen(finalName) + 1;
        if (m_count == m_capacity || chars > m_nameCapacity - m_nameUsed) return false;
        wchar_t* names = m_names.as<wchar_t>();
        memcpy(names + m_nameUsed, finalName, chars * sizeof(wchar_t));
        m_records.as<Record>()[m_count++] = Record{m_nameUsed, dosDateTime};
        m_nameUsed += chars;
        return true;
    }

    // Renames every staged file over its final name and gives it its
    // member's times. A file in the way that cannot be replaced (read-only,
    // in use) stays as it was, and its staged file is removed.
    void Commit() {
        for (size_t i = 0; i < m_count; ++i) {
            const Record& record = m_records.as<Record>()[i];
            const wchar_t* finalName = m_names.as<wchar_t>() + record.nameOffset;
            wchar_t stagedName[kStagedNameChars];
            if (!StagedNameOf(finalName, stagedName)) continue;
            if (ReplaceWithFile(stagedName, finalName))
                SetFileTimesFromDos(finalName, record.dosDateTime);
            else
                DeleteFileW(stagedName);
        }
        m_count = 0;
    }

private:
    struct Record {
        size_t nameOffset;
        unsigned long dosDateTime;
    };

    void Discard() {
        if (!ready()) return;
        for (size_t i = 0; i < m_count; ++i) {
            wchar_t stagedName[kStagedNameChars];
            if (StagedNameOf(m_names.as<wchar_t>() + m_records.as<Record>()[i].nameOffset, stagedName))
                DeleteFileW(stagedName);
        }
        m_count = 0;
    }

    HeapBlock m_records;
    HeapBlock m_names;
    size_t m_capacity;
    size_t m_nameCapacity;
    size_t m_count = 0;
    size_t m_nameUsed = 0;
};

// Opens a member's file for writing; when that fails and the path has a
// folder part, creates its folders and tries once more.
FILE* CreateMemberFile(const wchar_t* path) {
    FILE* file = _wfopen(path, L"wb");
    if (file) return file;
    const wchar_t* separator = LastSeparator(path);
    if (!separator) return nullptr;
    wchar_t folder[kStagedNameChars] = {};
    StringCchCopyNW(folder, kStagedNameChars, path, static_cast<size_t>(separator - path));
    MakeDirectoryPath(folder);
    return _wfopen(path, L"wb");
}

// Inflates the current file member into its staged file. Returns false when
// the walk must stop (unreadable data, a short write, a length or CRC-32
// mismatch). A member whose file cannot be created is passed over.
bool UnpackFileMember(unzFile archive, const unz_file_info64& info, const wchar_t* name, char* buffer,
                      StagedMembers* staged) {
    if (unzOpenCurrentFilePassword(archive, nullptr) != UNZ_OK) {
        unzCloseCurrentFile(archive);
        return false;
    }
    wchar_t stagedName[kStagedNameChars];
    if (!StagedNameOf(name, stagedName)) {
        unzCloseCurrentFile(archive);
        return false;
    }
    ScopedFile file(CreateMemberFile(stagedName));
    if (!file.get()) {
        unzCloseCurrentFile(archive);  // nothing was read: no error to report
        return true;
    }
    if (!staged->Add(name, info.dosDate)) {
        file.Close();
        DeleteFileW(stagedName);
        unzCloseCurrentFile(archive);
        return false;
    }

    bool ok = true;
    ZPOS64_T total = 0;
    for (;;) {
        int count = unzReadCurrentFile(archive, buffer, kCopyBufferBytes);
        if (count < 0) {
            ok = false;
            break;
        }
        if (count == 0) break;
        if (fwrite(buffer, 1, static_cast<size_t>(count), file.get()) != static_cast<size_t>(count)) {
            ok = false;
            break;
        }
        total += static_cast<ZPOS64_T>(count);
    }
    ok = file.Close() && ok;
    // minizip checks the CRC-32 only of data read up to the stored length.
    ok = ok && total == info.uncompressed_size;
    return unzCloseCurrentFile(archive) == UNZ_OK && ok;
}
}  // namespace

int IsSafeMemberName(const wchar_t* name) {
    if (!name || !name[0] || IsSeparator(name[0]) || wcschr(name, L':')) return 0;
    const wchar_t* part = name;
    for (const wchar_t* p = name;; ++p) {
        if (*p && !IsSeparator(*p)) continue;
        if (p > part && IsOnlyDotsAndBlanks(part, p)) return 0;
        if (!*p) return 1;
        part = p + 1;
    }
}

void MakeDirectoryPath(const wchar_t* path) {
    if (!path || !path[0]) return;
    wchar_t copy[kStagedNameChars] = {};
    if (FAILED(StringCchCopyW(copy, kStagedNameChars, path))) return;
    size_t length = wcslen(copy);
    if (copy[length - 1] == L'/') copy[--length] = L'\0';
    if (length == 0 || _wmkdir(copy) == 0) return;
    for (size_t i = 1; i <= length; ++i) {
        if (copy[i] != L'\0' && !IsSeparator(copy[i])) continue;
        wchar_t kept = copy[i];
        copy[i] = L'\0';
        if (_wmkdir(copy) != 0 && errno == ENOENT) return;  // a parent is missing
        copy[i] = kept;
    }
}

void SetFileTimesFromDos(const wchar_t* path, unsigned long dosDateTime) {
    ScopedHandle file(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return;
    FILETIME created, accessed, written;
    bool haveTimes = GetFileTime(file.get(), &created, &accessed, &written) != 0;
    FILETIME local, utc;
    if (!DosDateTimeToFileTime(HIWORD(dosDateTime), LOWORD(dosDateTime), &local)) return;
    if (!LocalFileTimeToFileTime(&local, &utc)) return;
    SetFileTime(file.get(), &utc, haveTimes ? &accessed : nullptr, &utc);
}

int BuildTempFilePath(const wchar_t* fileName, wchar_t* out) {
    out[0] = L'\0';
    DWORD length = GetTempPathW(kTempPathChars - 1, out);
    bool fits = length > 0 && length < kTempPathChars - 1;
    if (fits && out[length - 1] != L'\\') fits = SUCCEEDED(StringCchCatW(out, kTempPathChars, L"\\"));
    if (fits) fits = SUCCEEDED(StringCchCatW(out, kTempPathChars, fileName));
    if (!fits) out[0] = L'\0';
    return fits ? 1 : 0;
}

int ExtractMembers(unzFile archive, int keepIconsPlugin) {
    unz_global_info64 global = {};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) return kExtractRefused;
    if (global.number_entry == 0) return 0;
    size_t nameChars = 0;
    if (!CheckMemberNames(archive, global.number_entry, &nameChars)) return kExtractRefused;
    size_t count = static_cast<size_t>(global.number_entry);

    StagedMembers staged(count, nameChars);
    if (!staged.ready()) return kExtractStopped;
    for (size_t i = 0; i < count; ++i) {
        unz_file_info64 info;
        char name[kMemberNameBytes];
        wchar_t wideName[kMemberNameChars];
        if (ReadMemberInfo(archive, &info, name, wideName) != MemberInfo::kRead) return kExtractStopped;
        if (!IsHeldBack(name, keepIconsPlugin)) {
            HeapBlock buffer(kCopyBufferBytes);
            if (!buffer.get()) return kExtractStopped;
            if (IsFolderMember(name))
                _wmkdir(wideName);  // one that exists or cannot be made is not an error
            else if (!UnpackFileMember(archive, info, wideName, buffer.as<char>(), &staged))
                return kExtractStopped;
        }
        if (i + 1 < count && unzGoToNextFile(archive) != UNZ_OK) return kExtractStopped;
    }
    staged.Commit();
    return 0;
}

int ExtractArchiveFile(const wchar_t* archivePath, const wchar_t* targetFolder, int keepIconsPlugin) {
    if (!archivePath || !archivePath[0]) return kExtractRefused;
    zlib_filefunc64_def win32Functions;
    fill_win32_filefunc64W(&win32Functions);
    zlib_filefunc64_def functions;
    FillCachedFileFunctions(&win32Functions, &functions);
    unzFile archive = unzOpen2_64(archivePath, &functions);
    if (!archive) return kExtractRefused;
    // A failed run keeps the directory it started in, where its log goes;
    // after a complete one the target folder stays current.
    CurrentDirectoryKeeper startDirectory;
    if (!targetFolder || _wchdir(targetFolder) != 0) {
        unzClose(archive);
        return kExtractRefused;
    }
    int result = ExtractMembers(archive, keepIconsPlugin);
    unzClose(archive);
    if (result == 0) startDirectory.Keep();
    return result;
}

int ExtractPayload(WORD resourceId, const wchar_t* resourceType, const wchar_t* tempFileName,
                   const wchar_t* targetFolder, int keepIconsPlugin) {
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), resourceType);
    if (!found) return kExtractRefused;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, found);
    if (!data || size == 0) return kExtractRefused;

    wchar_t tempPath[kTempPathChars];
    if (!BuildTempFilePath(tempFileName, tempPath)) return kExtractRefused;
    ScopedFile file(_wfopen(tempPath, L"wb"));
    if (!file.get()) return kExtractRefused;
    bool written = fwrite(data, 1, size, file.get()) == size;  // straight from the resource
    written = file.Close() && written;

    int result = written ? ExtractArchiveFile(tempPath, targetFolder, keepIconsPlugin) : kExtractRefused;
    _wremove(tempPath);
    return result;
}
