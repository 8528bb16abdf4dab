/*
 * Builds the protected access lists that new folders are created with, and judges whether an
 * existing folder's access list lets others write. Build lays one inheritable allow entry per
 * grant into the object's own ACL buffer. It then points the descriptor and the attributes at that
 * buffer and marks the list protected. BuildProtected and BuildPrivate only choose the grants.
 * LetsOthersWrite walks a descriptor's allow entries and flags any entry that carries a write
 * right for a SID outside the trusted set. OthersMayWrite reads a folder's descriptor and hands it
 * to LetsOthersWrite.
 */
#include "common/folder_security.h"

#include <aclapi.h>
#include <sddl.h>

#include "common/owners.h"

namespace {
// Each entry reaches both the files and the subfolders below the folder.
constexpr DWORD kInheritedByAll = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
// What lets a holder add, replace or delete what a folder holds, or give
// itself that right.
constexpr DWORD kWriteAccess = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                               FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                               GENERIC_ALL;
// The system's installer service, owner of the system's own files.
constexpr const wchar_t kTrustedInstallerSid[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// A SID in a buffer of its own.
struct SidBuffer {
    // SECURITY_MAX_SID_SIZE holds any SID, and the alignment lets the bytes serve as a SID
    // structure.
    alignas(DWORD) BYTE bytes[SECURITY_MAX_SID_SIZE] = {};
    PSID get() { return bytes; }
};

bool WellKnownSid(WELL_KNOWN_SID_TYPE type, SidBuffer* out) {
    // size goes in as the room in the buffer; CreateWellKnownSid fails when the SID does not fit.
    DWORD size = sizeof(out->bytes);
    return CreateWellKnownSid(type, nullptr, out->get(), &size) != 0;
}

// The user the process runs as.
bool ProcessUserSid(SidBuffer* out) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    ScopedHandle owner(token);
    // TOKEN_USER is followed in the same buffer by the SID it points to, so one fixed buffer with
    // SECURITY_MAX_SID_SIZE spare holds the whole answer.
    alignas(DWORD) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size)) return false;
    // The SID points into buffer, so it is copied out before buffer goes out of scope.
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
    return CopySid(sizeof(out->bytes), out->get(), sid) != 0;
}

// Those who may write to an installation's folders: SYSTEM, the
// Administrators, creator-owner (who had to be able to create first).
constexpr WELL_KNOWN_SID_TYPE kTrustedWriters[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid,
                                                   WinCreatorOwnerSid};

// A SID counts as trusted when it matches one of the three well-known writers, the process's user
// or the installer service. Every SID is rebuilt on each call, and a SID that cannot be built
// counts as no match.
bool IsTrustedWriter(PSID sid) {
    for (WELL_KNOWN_SID_TYPE type : kTrustedWriters) {
        SidBuffer known;
        if (WellKnownSid(type, &known) && EqualSid(sid, known.get())) return true;
    }
    SidBuffer user;
    if (ProcessUserSid(&user) && EqualSid(sid, user.get())) return true;
    PSID installer = nullptr;
    if (!ConvertStringSidToSidW(kTrustedInstallerSid, &installer)) return false;
    bool same = EqualSid(sid, installer) != 0;
    LocalFree(installer);
    return same;
}
}  // namespace

bool FolderSecurity::Build(const Grant* grants, int count) {
    // m_built is cleared first, so any failure below leaves attributes() and descriptor() null.
    m_built = false;
    PACL acl = reinterpret_cast<PACL>(m_acl);
    // kAclBytes is all the room there is; an entry that does not fit makes AddAccessAllowedAceEx
    // fail, and Build then returns false.
    if (!InitializeAcl(acl, kAclBytes, ACL_REVISION)) return false;
    for (int i = 0; i < count; ++i)
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, kInheritedByAll, grants[i].access, grants[i].sid)) return false;
    // SE_DACL_PROTECTED keeps the new folder from inheriting its parent's entries; DaclDefaulted
    // FALSE marks the list as set explicitly.
    if (!InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return false;
    m_attributes.nLength = sizeof(m_attributes);
    m_attributes.lpSecurityDescriptor = &m_descriptor;
    m_attributes.bInheritHandle = FALSE;
    m_built = true;
    return true;
}

bool FolderSecurity::BuildProtected() {
    SidBuffer system, administrators, users;
    // If any SID cannot be built, the object is left unbuilt and the call returns false.
    if (!WellKnownSid(WinLocalSystemSid, &system) || !WellKnownSid(WinBuiltinAdministratorsSid, &administrators) ||
        !WellKnownSid(WinBuiltinUsersSid, &users))
        return m_built = false;
    // AddAccessAllowedAceEx copies each SID into m_acl, so the local SidBuffers only need to live
    // through the call to Build.
    const Grant grants[] = {
        {system.get(), FILE_ALL_ACCESS},
        {administrators.get(), FILE_ALL_ACCESS},
        {users.get(), kFolderReadExecute},
    };
    return Build(grants, ARRAYSIZE(grants));
}

bool FolderSecurity::BuildPrivate() {
    SidBuffer user;
    if (!ProcessUserSid(&user)) return m_built = false;
    const Grant grants[] = {{user.get(), FILE_ALL_ACCESS}};
    return Build(grants, ARRAYSIZE(grants));
}

bool LetsOthersWrite(PSECURITY_DESCRIPTOR descriptor) {
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    // A null descriptor, or one whose access list cannot be read, gives false rather than true.
    if (!descriptor || !GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted)) return false;
    if (!present || !acl) return true;  // no access list: everyone has every right
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(acl, i, &entry)) continue;
        auto* header = static_cast<ACE_HEADER*>(entry);
        // Only plain allow entries are weighed; other entry types, such as object or callback
        // allow entries, are passed over.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // SidStart is the first DWORD of the SID that is stored inline in the entry. An entry
        // giving Users kFolderReadExecute shares no bit with kWriteAccess and passes, while one
        // giving Users FILE_APPEND_DATA returns true.
        if ((allowed->Mask & kWriteAccess) && !IsTrustedWriter(&allowed->SidStart)) return true;
    }
    return false;
}

bool OthersMayWrite(const wchar_t* folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Only the access list is asked for; the system allocates the descriptor, and it is freed with
    // LocalFree below.
    if (GetNamedSecurityInfoW(folder, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    bool others = LetsOthersWrite(descriptor);
    LocalFree(descriptor);
    return others;
}
