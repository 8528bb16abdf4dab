// The permissions of the folders the programs make, built here and only
// here, and the question whether a folder that exists lets others write.
#pragma once
#include <windows.h>

// A security descriptor with its own access list, for CreateDirectoryW. The
// descriptor points into the object, which therefore stays where it is.
class FolderSecurity {
public:
    FolderSecurity() = default;
    FolderSecurity(const FolderSecurity&) = delete;
    FolderSecurity& operator=(const FolderSecurity&) = delete;

    // A folder of the installation: SYSTEM and Administrators full control,
    // Users read and execute, each inherited by every file and folder below;
    // protected, so that nothing of the parent's permissions is inherited.
    bool BuildProtected();
    // A folder of the process's own: full control for the process's user,
    // inherited by everything below, and for nobody else; protected.
    bool BuildPrivate();

    // The attributes to create a folder with; null until built.
    SECURITY_ATTRIBUTES* attributes() { return m_built ? &m_attributes : nullptr; }
    PSECURITY_DESCRIPTOR descriptor() { return m_built ? &m_descriptor : nullptr; }

private:
    struct Grant {
        PSID sid;
        DWORD access;
    };
    bool Build(const Grant* grants, int count);

    // Three grants with SIDs of the largest size, with room to spare.
    static constexpr DWORD kAclBytes = 512;
    alignas(DWORD) BYTE m_acl[kAclBytes] = {};
    SECURITY_DESCRIPTOR m_descriptor = {};
    SECURITY_ATTRIBUTES m_attributes = {};
    bool m_built = false;
};

// Read and execute on files and folders, as the Users group gets it.
constexpr DWORD kFolderReadExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;

// Whether the descriptor's access list lets anyone but SYSTEM, the
// Administrators, the system's installer service and the process's own
// user add, change or delete what is inside a folder, or change its
// permissions, directly or through what its contents inherit. A missing
// access list counts as everyone; deny entries are not weighed.
bool LetsOthersWrite(PSECURITY_DESCRIPTOR descriptor);

// LetsOthersWrite for the permissions of the existing folder; false when
// they cannot be read.
bool OthersMayWrite(const wchar_t* folder);
