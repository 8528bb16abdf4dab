#include "payload/extract_payload.h"

#include <direct.h>
#include <string.h>
#include <wchar.h>
#include <strsafe.h>

#include <minizip/unzip.h>

#include "common/current_directory.h"
#include "common/file_io.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "payload/archive_temp_copy.h"
#include "common/contained_folder.h"
#include "payload/folder_record.h"
#include "payload/member_files.h"
#include "payload/memory_archive.h"
#include "payload/staged_members.h"
#include "payload/staging_names.h"
#include "payload/volume_room.h"
#include "product/member_names.h"

namespace {
constexpr size_t kMemberNameBytes = 520;    // a member's name as stored
constexpr size_t kCopyBufferBytes = 32768;  // taken from the heap per member

const char kIconsPluginMark[] = "icons.dll";
// An archive without ZIP64 records holds at most this many members.
constexpr ZPOS64_T kMaxMembers = 0xFFFF;

// With keepIconsPlugin exactly 1, every member whose name contains
// "icons.dll" in any letter case stays untouched.
bool IsHeldBack(const char* name, int keepIconsPlugin) {
    if (keepIconsPlugin != 1) return false;
    char lowered[kMemberNameBytes] = {};
    for (size_t i = 0; name[i] && i + 1 < kMemberNameBytes; ++i)
        lowered[i] = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    return strstr(lowered, kIconsPluginMark) != nullptr;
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

// What the walk will stage, counted before anything is written.
struct MemberPlan {
    size_t fileCount = 0;
    size_t nameChars = 0;    // of the file members' names, terminators included
    size_t folderCount = 0;  // folders the walk may make: one per separator
    size_t folderChars = 0;  // their names, terminators included
    ULONGLONG stagedBytes = 0;  // the staged files, in whole clusters
};

// Walks the central directory once before anything is staged: every name
// must be acceptable. Counts what the staging needs, notes in missing
// (optional) every folder of a member's path that does not exist yet, and
// leaves the first member current.
bool PrepareMembers(unzFile archive, ZPOS64_T count, int keepIconsPlugin, ULONGLONG clusterBytes,
                    MemberPlan* plan, FolderRecord* missing) {
    if (count > kMaxMembers) return false;
    for (ZPOS64_T i = 0; i < count; ++i) {
        unz_file_info64 info;
        char name[kMemberNameBytes];
        wchar_t wideName[kMemberNameChars];
        if (ReadMemberInfo(archive, &info, name, wideName) != MemberInfo::kRead) return false;
        for (const wchar_t* p = wideName; *p; ++p) {
            if (!IsNameSeparator(*p)) continue;
            ++plan->folderCount;
            plan->folderChars += static_cast<size_t>(p - wideName) + 1;
            if (missing) {
                wchar_t folder[kMemberNameChars] = {};
                StringCchCopyNW(folder, kMemberNameChars, wideName, static_cast<size_t>(p - wideName));
                if (!IsExistingFolder(folder)) missing->Add(folder);
            }
        }
        if (!IsFolderMember(name) && !IsHeldBack(name, keepIconsPlugin)) {
            ++plan->fileCount;
            plan->nameChars += wcslen(wideName) + 1;
            plan->stagedBytes += ClusterRounded(info.uncompressed_size, clusterBytes);
        }
        if (i + 1 < count && unzGoToNextFile(archive) != UNZ_OK) return false;
    }
    return unzGoToFirstFile(archive) == UNZ_OK;
}

// A new file at path (relative to the target folder, the current
// directory): never one that a name already there leads to. An earlier file
// of that name is deleted first, and only when it is no link.
HANDLE CreateWritableFile(const wchar_t* path, DWORD access = GENERIC_WRITE) {
    return CreateFreshFile(path, access, 0);
}

// Creates a member's staged file for writing, and for its rename through
// the same handle; when that fails and the path has a folder part, creates
// its folders and tries once more.
HANDLE CreateMemberFile(const wchar_t* path, StagedMembers* staged) {
    constexpr DWORD kAccess = GENERIC_WRITE | DELETE;
    HANDLE file = CreateWritableFile(path, kAccess);
    if (file != INVALID_HANDLE_VALUE) return file;
    const wchar_t* separator = LastSeparator(path);
    if (!separator) return INVALID_HANDLE_VALUE;
    wchar_t folder[kStagedNameChars] = {};
    StringCchCopyNW(folder, kStagedNameChars, path, static_cast<size_t>(separator - path));
    MakeDirectoryPath(folder, staged);
    return CreateWritableFile(path, kAccess);
}

// A folder member: made when missing, and a folder afterwards.
bool MakeFolderMember(const wchar_t* name, StagedMembers* staged) {
    wchar_t folder[kMemberNameChars] = {};
    StringCchCopyW(folder, kMemberNameChars, name);
    size_t length = wcslen(folder);
    while (length > 0 && IsNameSeparator(folder[length - 1])) folder[--length] = L'\0';
    if (_wmkdir(folder) == 0)
        staged->NoteFolderMade(folder);
    else if (!IsExistingFolder(folder))
        MakeDirectoryPath(folder, staged);  // its parents are missing
    return IsExistingFolder(folder);
}


// Inflates the current file member into its staged file, with the member's
// times. Returns false when the run must stop: the staged file cannot be
// created, unreadable data, a write that fails, a length or CRC-32 mismatch.
bool UnpackFileMember(unzFile archive, const unz_file_info64& info, const wchar_t* name, char* buffer,
                      StagedMembers* staged) {
    if (unzOpenCurrentFilePassword(archive, nullptr) != UNZ_OK) {
        unzCloseCurrentFile(archive);
        return false;
    }
    wchar_t stagedName[kStagedNameChars];
    // Remembered first, so that whatever gets created is removed on failure.
    if (!SuffixedName(name, kStagedSuffix, stagedName, kStagedNameChars) ||
        !staged->AddFile(name, info.uncompressed_size)) {
        unzCloseCurrentFile(archive);
        return false;
    }
    ScopedHandle file(CreateMemberFile(stagedName, staged));
    if (!file.valid()) {
        unzCloseCurrentFile(archive);  // nothing was read: no error to report
        return false;
    }

    bool ok = true;
    ZPOS64_T total = 0;
    for (;;) {
        int count = unzReadCurrentFile(archive, buffer, kCopyBufferBytes);
        if (count < 0 || (count > 0 && !WriteAll(file.get(), buffer, static_cast<DWORD>(count)))) {
            ok = false;
            break;
        }
        if (count == 0) break;
        total += static_cast<ZPOS64_T>(count);
    }
    // minizip checks the CRC-32 only of data read up to the stored length.
    ok = unzCloseCurrentFile(archive) == UNZ_OK && ok && total == info.uncompressed_size;
    if (!ok) return false;
    // On the open handle: a rename keeps the times. The handle stays open
    // until the file is in place.
    SetHandleTimesFromDos(file.get(), info.dosDate);
    staged->HoldOpen(file.Release());
    return true;
}

}  // namespace


namespace {
// The member walk over an open archive into targetFolder, which is the
// current directory: checks the room on the volume, stages every member and
// commits them; with copy, only once the archive's temporary copy is
// complete; with made, the folder record as ExtractPayload says.
ExtractResult ExtractMembers(unzFile archive, const wchar_t* targetFolder, int keepIconsPlugin, ArchiveTempCopy* copy,
                             const FolderRecord* made, ExtractProgress* progress) {
    unz_global_info64 global = {};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) return ExtractResult::kRefused;
    if (global.number_entry == 0) return ExtractResult::kDone;

    VolumeRoom room = {};
    bool roomKnown = QueryVolumeRoom(targetFolder, &room);

    MemberPlan plan;
    FolderRecord additions;
    if (made) additions.AddAll(*made);
    if (!PrepareMembers(archive, global.number_entry, keepIconsPlugin, room.clusterBytes, &plan,
                        made ? &additions : nullptr))
        return ExtractResult::kRefused;
    // Staged files stand beside the files they replace until the commit.
    if (roomKnown && plan.stagedBytes > room.freeBytes) return ExtractResult::kNoRoom;

    // The folders this run makes are on record before the first of them
    // exists, so that a run ended at any moment leaves none that the
    // uninstaller could not prove to be the installation's own.
    FolderRecordUpdate record;
    if (made) record.Apply(targetFolder, additions);

    size_t count = static_cast<size_t>(global.number_entry);
    StagedMembers staged(plan.fileCount, plan.nameChars, plan.folderCount, plan.folderChars);
    if (!staged.ready()) return ExtractResult::kStopped;
    for (size_t i = 0; i < count; ++i) {
        unz_file_info64 info;
        char name[kMemberNameBytes];
        wchar_t wideName[kMemberNameChars];
        if (ReadMemberInfo(archive, &info, name, wideName) != MemberInfo::kRead) return ExtractResult::kStopped;
        if (!IsHeldBack(name, keepIconsPlugin)) {
            HeapBlock buffer(kCopyBufferBytes);
            if (!buffer.get()) return ExtractResult::kStopped;
            bool ok = IsFolderMember(name) ? MakeFolderMember(wideName, &staged)
                                           : UnpackFileMember(archive, info, wideName, buffer.as<char>(), &staged);
            if (!ok) return ExtractResult::kStopped;
        }
        if (progress) progress->MembersDone(static_cast<int>(i + 1), static_cast<int>(count));
        if (i + 1 < count && unzGoToNextFile(archive) != UNZ_OK) return ExtractResult::kStopped;
    }
    if (copy && !copy->Finish()) return ExtractResult::kRefused;
    if (!staged.Commit()) return ExtractResult::kStopped;
    record.Keep();
    return ExtractResult::kDone;
}

// Unpacks an opened archive into targetFolder, which becomes the current
// directory for the walk.
ExtractResult ExtractOpenedArchive(unzFile archive, const wchar_t* targetFolder, int keepIconsPlugin,
                                   ArchiveTempCopy* copy, const FolderRecord* made, ExtractProgress* progress) {
    // A failed run keeps the directory it started in, where its log goes;
    // after a complete one the target folder stays current.
    CurrentDirectoryKeeper startDirectory;
    if (!targetFolder || _wchdir(targetFolder) != 0) return ExtractResult::kRefused;
    ExtractResult result = ExtractMembers(archive, targetFolder, keepIconsPlugin, copy, made, progress);
    if (result == ExtractResult::kDone) startDirectory.Keep();
    return result;
}
}  // namespace

ExtractResult ExtractMemoryArchive(const void* data, DWORD size, const wchar_t* targetFolder, int keepIconsPlugin,
                                   ArchiveTempCopy* copy, const FolderRecord* made, ExtractProgress* progress) {
    if (!data || size == 0) return ExtractResult::kRefused;
    MemoryArchive block = {static_cast<const unsigned char*>(data), size};
    zlib_filefunc64_def functions;
    FillMemoryFileFunctions(&block, &functions);
    // minizip wants a name; the memory functions do not use it.
    unzFile archive = unzOpen2_64(L"", &functions);
    if (!archive) return ExtractResult::kRefused;
    ExtractResult result = ExtractOpenedArchive(archive, targetFolder, keepIconsPlugin, copy, made, progress);
    unzClose(archive);
    return result;
}

ExtractResult ExtractPayload(HMODULE module, WORD resourceId, const wchar_t* resourceType,
                             const wchar_t* tempFileName, const wchar_t* targetFolder, int keepIconsPlugin,
                             const FolderRecord* made, ExtractProgress* progress) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), resourceType);
    if (!found) return ExtractResult::kRefused;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, found);
    if (!data || size == 0) return ExtractResult::kRefused;

    // The archive's copy in the temporary folder is written while the walk
    // stages the members from the same bytes where the resource is mapped;
    // nothing is put in place before the copy is complete, and it stays
    // until the walk ends.
    ArchiveTempCopy copy(tempFileName, data, size);
    if (!copy.created()) return ExtractResult::kRefused;
    ExtractResult result = ExtractMemoryArchive(data, size, targetFolder, keepIconsPlugin, &copy, made, progress);
    // An archive without members commits nothing and does not wait.
    return copy.Finish() ? result : ExtractResult::kRefused;
}
