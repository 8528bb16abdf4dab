// The permissions handed to the system for the folders the programs make,
// read back from the descriptor itself (Wine keeps no access lists on
// files: it maps them to Unix permission bits), once through the security
// functions entry by entry and once as the system's own text form.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>

#include "common/folder_creation.h"
#include "common/folder_security.h"
#include "install/target_permissions.h"
#include "registry_sandbox.h"
#include "temp_folder.h"

namespace {
struct Grant {
    WELL_KNOWN_SID_TYPE sid;
    DWORD access;
};

// The descriptor's text form (SDDL) of its access list, as the system
// writes it.
std::wstring AccessListText(PSECURITY_DESCRIPTOR descriptor) {
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr))
        return L"(unreadable)";
    std::wstring copy = text;
    LocalFree(text);
    return copy;
}

std::wstring ProcessUserText() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    alignas(DWORD) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) return L"(no user)";
    std::wstring copy = text;
    LocalFree(text);
    return copy;
}

// Every entry of the descriptor's access list, in order: allowed, inherited
// by files and folders below and applying to the folder itself, for the
// expected SID with the expected rights; the list protected from the
// parent's permissions.
void ExpectProtectedGrants(PSECURITY_DESCRIPTOR descriptor, const Grant* grants, size_t count, PSID ownUser) {
    ASSERT_NE(nullptr, descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
    ASSERT_TRUE(present);
    ASSERT_NE(nullptr, acl);
    ASSERT_EQ(count, acl->AceCount);
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        SCOPED_TRACE(i);
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(acl, i, &entry));
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, allowed->Header.AceType);
        EXPECT_EQ(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, allowed->Header.AceFlags);
        EXPECT_EQ(grants[i].access, allowed->Mask);
        alignas(DWORD) BYTE expected[SECURITY_MAX_SID_SIZE] = {};
        DWORD size = sizeof(expected);
        PSID sid = ownUser;
        if (!sid) {
            ASSERT_TRUE(CreateWellKnownSid(grants[i].sid, nullptr, expected, &size));
            sid = expected;
        }
        EXPECT_TRUE(EqualSid(sid, &allowed->SidStart));
    }
}

TEST(FolderSecurity, AnInstallationFolderLetsOnlySystemAndAdministratorsWrite) {
    FolderSecurity security;
    ASSERT_TRUE(security.BuildProtected());
    const Grant grants[] = {
        {WinLocalSystemSid, FILE_ALL_ACCESS},
        {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
        {WinBuiltinUsersSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE},
    };
    ExpectProtectedGrants(security.descriptor(), grants, 3, nullptr);
    EXPECT_EQ(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", AccessListText(security.descriptor()));
    ASSERT_NE(nullptr, security.attributes());
    EXPECT_EQ(security.descriptor(), security.attributes()->lpSecurityDescriptor);
    EXPECT_FALSE(security.attributes()->bInheritHandle);
}

TEST(FolderSecurity, AFolderOfTheProcessIsOpenToItsUserAlone) {
    FolderSecurity security;
    ASSERT_TRUE(security.BuildPrivate());
    EXPECT_EQ(L"D:P(A;OICI;FA;;;" + ProcessUserText() + L")", AccessListText(security.descriptor()));
    PSID user = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(ProcessUserText().c_str(), &user));
    const Grant grants[] = {{WinNullSid, FILE_ALL_ACCESS}};
    ExpectProtectedGrants(security.descriptor(), grants, 1, user);
    LocalFree(user);
}

TEST(FolderSecurity, NothingIsHandedOverBeforeItIsBuilt) {
    FolderSecurity security;
    EXPECT_EQ(nullptr, security.attributes());
    EXPECT_EQ(nullptr, security.descriptor());
}

// Access lists as a folder the user chose may have them, in the system's
// text form; "others" are all but SYSTEM, Administrators, the installer
// service, creator-owner and the process's own user.
TEST(FolderSecurity, TellsWhetherAnAccessListLetsOthersWrite) {
    const struct {
        const wchar_t* name;
        std::wstring sddl;
        bool others;
    } cases[] = {
        {L"Everyone may change (Wine's form of mode 777)",
         L"D:(A;OICI;FA;;;SY)(A;OICI;0x1301ff;;;WD)", true},
        {L"Everyone reads (Wine's form of mode 755)", L"D:(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;WD)", false},
        {L"only what the contents inherit (a drive's root)", L"D:(A;;0x1200a9;;;AU)(A;OICIIO;0x1301bf;;;AU)", true},
        {L"Users may add folders", L"D:(A;;0x4;;;BU)", true},
        {L"Users may change the permissions", L"D:(A;;WD;;;BU)", true},
        {L"Users may delete what is inside", L"D:(A;;0x40;;;BU)", true},
        {L"the program-files kind", L"D:(A;OICI;FA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)"
                                    L"(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)",
         false},
        {L"the process's own user", L"D:(A;OICI;FA;;;" + ProcessUserText() + L")", false},
        {L"another user", L"D:(A;OICI;FA;;;S-1-5-21-1-2-3-1001)", true},
        {L"only a denial", L"D:(D;OICI;FA;;;WD)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.sddl.c_str(), SDDL_REVISION_1,
                                                                         &descriptor, nullptr));
        EXPECT_EQ(c.others, LetsOthersWrite(descriptor));
        LocalFree(descriptor);
    }
    SECURITY_DESCRIPTOR noAccessList;
    ASSERT_TRUE(InitializeSecurityDescriptor(&noAccessList, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&noAccessList, TRUE, nullptr, FALSE));
    EXPECT_TRUE(LetsOthersWrite(&noAccessList));  // everyone has every right
    FolderSecurity installation, own;
    ASSERT_TRUE(installation.BuildProtected());
    ASSERT_TRUE(own.BuildPrivate());
    EXPECT_FALSE(LetsOthersWrite(installation.descriptor()));
    EXPECT_FALSE(LetsOthersWrite(own.descriptor()));
}

// What the system keeps of the permissions handed to it (under Wine the
// permission bits, which it reads back as an access list): the levels that
// EnsureFolder makes are closed to others, a level that was there keeps its
// own, however open.
TEST(FolderSecurity, EnsureFolderGivesOnlyTheLevelsItMakesThePermissions) {
    TempFolder root;
    const std::wstring open = root.path() + L"offen";
    PSECURITY_DESCRIPTOR everyone = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;FA;;;WD)", SDDL_REVISION_1,
                                                                     &everyone, nullptr));
    ASSERT_TRUE(CreateDirectoryW(open.c_str(), nullptr));
    ASSERT_TRUE(SetFileSecurityW(open.c_str(), DACL_SECURITY_INFORMATION, everyone));
    LocalFree(everyone);
    ASSERT_TRUE(OthersMayWrite(open.c_str()));

    FolderSecurity security;
    ASSERT_TRUE(security.BuildProtected());
    wchar_t path[MAX_PATH] = {};
    wcscpy(path, (open + L"\\Neu\\Tiefer").c_str());
    ASSERT_EQ(1, EnsureFolder(path, MAX_PATH, security.attributes()));
    EXPECT_TRUE(OthersMayWrite(open.c_str()));
    EXPECT_FALSE(OthersMayWrite((open + L"\\Neu").c_str()));
    EXPECT_FALSE(OthersMayWrite((open + L"\\Neu\\Tiefer").c_str()));
}

// Program-files folders keep users out already: levels made inside them
// inherit; anywhere else they get the installation's own permissions.
TEST(TargetPermissions, NewLevelsAreProtectedOutsideTheProgramFilesFolders) {
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.active());
    const wchar_t* const values[][2] = {
        {L"ProgramFilesDir", L"C:\\Programme"},
        {L"ProgramFilesDir (x86)", L"C:\\Programme (x86)\\"},
        {L"ProgramW6432Dir", L"D:\\Prog64"},
    };
    for (const auto& value : values)
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion",
                                                 value[0], REG_SZ, value[1],
                                                 static_cast<DWORD>((wcslen(value[1]) + 1) * sizeof(wchar_t))));
    const struct {
        const wchar_t* folder;
        size_t existing;
        bool protect;
    } cases[] = {
        {L"C:\\Programme\\Glimmora\\", 13, false},
        {L"C:\\Programme\\Firma\\Glimmora\\", 19, false},
        {L"C:\\Programme (x86)\\Glimmora\\", 19, false},
        {L"D:\\Prog64\\Glimmora\\", 10, false},
        {L"C:\\Apps\\Glimmora\\", 3, true},
        {L"C:\\Programme2\\Glimmora\\", 3, true},
        {L"C:\\Programme\\Glimmora\\", 3, true},  // only C:\ exists: the folder is made too
        {L"E:\\Programme\\Glimmora\\", 13, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.protect, NewLevelsNeedProtection(c.folder, c.existing));
    }
}
}  // namespace
