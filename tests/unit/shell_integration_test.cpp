/*
 * Tests that running the shell integration writes the expected registry entries for a target
 * folder, read back from a registry sandbox. Each test writes into HKEY_LOCAL_MACHINE and
 * HKEY_CLASSES_ROOT as the sandbox presents them. Run fills only the association selection of a
 * zeroed ShellChoices and hands the folder to RunShellIntegration. The tests cover the command,
 * uninstall and icon values, the capabilities listing, and the folder length limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/path_text.h"
#include "install/target_folder.h"
#include "registry_sandbox.h"
#include "shell/format_table.h"
#include "shell/shell_integration.h"

namespace {
constexpr const wchar_t kAppCommand[] = L"SOFTWARE\\Classes\\Glimmora\\shell\\open\\command";
constexpr const wchar_t kUninstall[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Glimmora";
constexpr const wchar_t kRegistered[] = L"SOFTWARE\\RegisteredApplications";

// Registry side only: no shortcut is asked for. The unit prefix reports
// Windows 7, so the capabilities are written too.
class ShellIntegrationTest : public testing::Test {
protected:
    // Every test stops here unless the sandbox reports itself active, since all checks read back
    // what the run wrote.
    void SetUp() override { ASSERT_TRUE(sandbox_.active()); }
    int Run(const wchar_t* folder) {
        // Every other choice stays zero, so no shortcut is requested and only the registry side
        // runs.
        ShellChoices choices = {};
        choices.Associations = selection_;
        return RunShellIntegration(&choices, 1, folder);
    }
    // With value left null the unnamed value of the key is read, as the command expectations show.
    static std::wstring Machine(const wchar_t* key, const wchar_t* value = nullptr) {
        return RegistrySandbox::String(HKEY_LOCAL_MACHINE, key, value);
    }

    RegistrySandbox sandbox_;
    AssocSelection selection_ = {};
};

// The run resolves the folder once, as typed, and hands that on.
TEST_F(ShellIntegrationTest, TheFolderIsUsedWithoutBlanksAndWithAClosingBackslash) {
    wchar_t folder[kPathChars] = {};
    // The typed text loses its outer blanks and gains a closing backslash: "  C:\Programme\Bild
    // Betrachter  " becomes "C:\Programme\Bild Betrachter\".
    ASSERT_EQ(1, ResolveTargetFolder(L"  C:\\Programme\\Bild Betrachter  ", folder, kPathChars));
    EXPECT_EQ(1, Run(folder));
    const std::wstring exe = L"C:\\Programme\\Bild Betrachter\\glimmora32.exe";
    // The open command is the quoted viewer path followed by a quoted "%1", joined to the folder
    // without doubling its backslash.
    EXPECT_EQ(L"\"" + exe + L"\" \"%1\"", Machine(kAppCommand));
    EXPECT_EQ(L"\"" + exe + L"\" \"%1\"", Machine(L"SOFTWARE\\Classes\\Glimmora.png\\shell\\open\\command"));
    // InstallLocation keeps the folder exactly as resolved, closing backslash included.
    EXPECT_EQ(L"C:\\Programme\\Bild Betrachter\\", Machine(kUninstall, L"InstallLocation"));
    EXPECT_EQ(L"\"C:\\Programme\\Bild Betrachter\\gm_uninstall.exe\"", Machine(kUninstall, L"UninstallString"));
    // The icon value is the unquoted viewer path with ",0" appended.
    EXPECT_EQ(exe + L",0", Machine(kUninstall, L"DisplayIcon"));
    // This command carries no "%1", unlike the per-type and application commands.
    EXPECT_EQ(L"\"" + exe + L"\"", Machine(L"SOFTWARE\\Glimmora\\shell\\open\\command"));
    EXPECT_EQ(L"\"" + exe + L"\" \"%1\"",
              RegistrySandbox::String(HKEY_CLASSES_ROOT, L"Applications\\glimmora32.exe\\shell\\open\\command"));
    EXPECT_EQ(L"Glimmora 32-bit",
              RegistrySandbox::String(HKEY_CLASSES_ROOT, L"Applications\\glimmora32.exe", L"FriendlyAppName"));
}

// A DefaultIcon key made before the run is gone afterwards, and the RegisteredApplications entry
// is added only when that key already exists.
TEST_F(ShellIntegrationTest, TheViewerProgIdLosesItsIconAndIsListedOnlyWhereTheListExists) {
    { TestKey icon(L"SOFTWARE\\Classes\\Glimmora\\DefaultIcon"); }
    Run(L"C:\\Glimmora\\");
    EXPECT_EQ(L"Glimmora", Machine(L"SOFTWARE\\Classes\\Glimmora"));
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\Glimmora\\DefaultIcon"));
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_LOCAL_MACHINE, kRegistered));
    EXPECT_EQ(L"Picture viewer, editor and converter - one of the most popular viewers worldwide",
              Machine(L"SOFTWARE\\Glimmora\\Capabilities", L"ApplicationDescription"));

    { TestKey list(kRegistered); }
    // On the second run the list key exists, so it gains a value pointing at the capabilities key.
    Run(L"C:\\Glimmora\\");
    EXPECT_EQ(L"SOFTWARE\\Glimmora\\Capabilities", Machine(kRegistered, L"Glimmora"));
}

TEST_F(ShellIntegrationTest, TheLongestAcceptedFolderGivesWholeCommandsNeverCutOnes) {
    // 242 characters with the closing backslash: the longest folder a run accepts.
    std::wstring folder = L"C:\\" + std::wstring(120, L'a') + L"\\" + std::wstring(117, L'b') + L"\\";
    // 3 for "C:\" + 120 + 1 + 117 + 1 for the two levels and their backslashes = 242.
    ASSERT_EQ(242u, folder.size());
    Run(folder.c_str());
    std::wstring exe = folder + L"glimmora32.exe";
    EXPECT_EQ(L"\"" + exe + L"\" \"%1\"", Machine(kAppCommand));
    EXPECT_EQ(L"\"" + folder + L"gm_uninstall.exe\"", Machine(kUninstall, L"UninstallString"));
    // Per-type icon entries keep the whole path too, followed by their icon index.
    EXPECT_EQ(exe + L",9", Machine(L"SOFTWARE\\Classes\\Glimmora.avi\\DefaultIcon"));
}

// For each length the folder is "C:\" plus length - 4 letters plus a backslash, so exactly length
// characters; the run still returns 1 but leaves both hives without any subkey.
TEST_F(ShellIntegrationTest, AFolderTooLongForItsPathsWritesNothing) {
    for (size_t length : {250u, 259u, 400u}) {
        SCOPED_TRACE(length);
        std::wstring folder = L"C:\\" + std::wstring(length - 4, L'x') + L"\\";
        EXPECT_EQ(1, Run(folder.c_str()));
        EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_LOCAL_MACHINE, L"").empty());
        EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_CLASSES_ROOT, L"").empty());
    }
}
}  // namespace
