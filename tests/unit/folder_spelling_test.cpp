// Every spelling of a folder is one folder: the canonical form, and the
// target folder's refusals judged on it whatever the text looked like.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/canonical_path.h"
#include "guarded_buffer.h"
#include "install/target_folder.h"
#include "res/resource_ids.h"

namespace {
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// The Windows folder without its final backslash ("C:\windows").
std::wstring WindowsFolder() {
    // The buffer is zeroed first, so the string built from it ends at the terminator the call
    // writes. The tests below take its first two characters as the drive and the text after the
    // drive's backslash as the folder name.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return windows;
}

// A volume-name spelling with no drive-letter form. The tests below expect it to have no plain
// form, to equal no path (not even itself), and to be refused as a target.
const wchar_t kVolume[] = L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\Glimmora";

TEST(CanonicalPath, EverySpellingGivesThePlainForm) {
    const struct {
        const wchar_t* path;
        const wchar_t* canonical;
    } cases[] = {
        {L"\\\\?\\C:\\GlimSpelling\\App", L"C:\\GlimSpelling\\App"},
        {L"\\\\.\\C:\\GlimSpelling\\App", L"C:\\GlimSpelling\\App"},
        {L"//?/C:/GlimSpelling/App", L"C:\\GlimSpelling\\App"},
        {L"\\??\\C:\\GlimSpelling\\App", L"C:\\GlimSpelling\\App"},
        {L"\\\\?\\c:\\GlimSpelling\\App\\", L"c:\\GlimSpelling\\App\\"},
        {L"\\\\?\\C:", L"C:\\"},
        {L"\\\\?\\UNC\\server\\share\\App", L"\\\\server\\share\\App"},
        {L"\\\\.\\UNC\\server\\share\\App", L"\\\\server\\share\\App"},
        {L"\\\\.\\C:\\GlimSpelling\\..\\App", L"C:\\App"},
        {L"C:\\GlimSpelling.\\App. .", L"C:\\GlimSpelling\\App"},
        {L"C:\\GlimSpelling \\App", L"C:\\GlimSpelling\\App"},
        {L"C:\\\\GlimSpelling\\\\\\App", L"C:\\GlimSpelling\\App"},
        {L"C:\\GlimSpelling\\.\\x\\..\\App", L"C:\\GlimSpelling\\App"},
        {L"C:/GlimSpelling/App", L"C:\\GlimSpelling\\App"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        // The buffer starts as "stale", so a result must overwrite it, and its guard words catch
        // any write beyond the 260 characters handed over.
        GuardedBuffer<260> out(L"stale");
        ASSERT_TRUE(CanonicalPath(c.path, out.text, 260));
        EXPECT_STREQ(c.canonical, out.text);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(CanonicalPath, SpellingsWithoutAPlainFormHaveNone) {
    const wchar_t* const cases[] = {
        kVolume,
        L"\\\\.\\PhysicalDrive0",
        L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Glimmora",
        L"\\\\.\\pipe\\Glimmora",
        L"\\\\?\\UNC\\",
        // The literal form keeps what the plain form would drop or read
        // otherwise.
        L"\\\\?\\C:\\GlimSpelling\\App.",
        L"\\\\?\\C:\\GlimSpelling\\App \\x",
        L"\\\\?\\C:\\GlimSpelling\\..\\App",
        L"\\\\?\\C:\\GlimSpelling/App",
        L"\\??\\C:\\GlimSpelling\\.\\App",
        // A level of dots only.
        L"C:\\GlimSpelling\\...\\App",
    };
    for (const wchar_t* path : cases) {
        SCOPED_TRACE(Narrow(path));
        GuardedBuffer<260> out(L"stale");
        // A refusal must empty the output rather than leave the stale text in it.
        EXPECT_FALSE(CanonicalPath(path, out.text, 260));
        EXPECT_STREQ(L"", out.text);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

// IsSamePath compares canonical forms, so case, prefixes and a trailing backslash or dot make no
// difference. A spelling without a plain form is unequal to everything, itself included.
TEST(CanonicalPath, OneFolderWhateverItsSpelling) {
    std::wstring windows = WindowsFolder();
    EXPECT_TRUE(IsSamePath((L"\\\\?\\" + windows).c_str(), windows.c_str()));
    EXPECT_TRUE(IsSamePath(L"\\\\?\\C:\\GlimPrefixed\\", L"c:\\glimprefixed"));
    EXPECT_TRUE(IsSamePath(L"C:\\GlimPrefixed.\\", L"\\\\.\\C:\\GlimPrefixed"));
    EXPECT_FALSE(IsSamePath(L"C:\\GlimPrefixed", L"C:\\GlimPrefixed2"));
    EXPECT_FALSE(IsSamePath(kVolume, kVolume));
}

// A target folder, silent or in the wizard, is resolved and then judged:
// every spelling of the Windows folder, of a root and of a folder the shell
// would rewrite is refused with its reason; every spelling of an ordinary
// folder resolves to the one canonical text.
TEST(TargetFolderSpelling, RefusalsHoldForEverySpelling) {
    std::wstring windows = WindowsFolder();
    // For a Windows folder of "C:\windows", drive is "C:" and below is "windows", because
    // substr(3) skips the drive and its backslash.
    std::wstring drive = windows.substr(0, 2);  // "C:"
    std::wstring below = windows.substr(3);     // "windows"
    const struct {
        std::wstring typed;
        // The expected TargetFolderRefusal result is the resource id of the refusal, or 0 when the
        // folder is accepted. A folder is accepted when its name only begins with the Windows
        // folder's name, or when it holds percent signs that do not form a shell parameter, such
        // as "50%" or "%APPDATA%".
        int reason;
    } cases[] = {
        {L"\\\\?\\" + windows, IDS_TARGET_WINDOWS_FOLDER},
        {L"\\\\?\\" + windows + L"\\Glimmora1", IDS_TARGET_WINDOWS_FOLDER},
        {L"\\\\.\\" + windows + L"\\Glimmora2", IDS_TARGET_WINDOWS_FOLDER},
        {L"//?/" + drive + L"/" + below + L"/Glimmora3", IDS_TARGET_WINDOWS_FOLDER},
        {L"\\??\\" + windows + L"\\Glimmora4", IDS_TARGET_WINDOWS_FOLDER},
        {drive + L"\\Apps\\..\\" + below + L"\\Glimmora", IDS_TARGET_WINDOWS_FOLDER},
        {drive + L"\\.\\" + below + L"\\.\\Glimmora", IDS_TARGET_WINDOWS_FOLDER},
        {drive + L"\\\\\\" + below + L"\\\\Glimmora", IDS_TARGET_WINDOWS_FOLDER},
        {drive + L"\\" + below + L".\\Glimmora", IDS_TARGET_WINDOWS_FOLDER},
        {drive + L"\\" + below + L". . \\Glimmora", IDS_TARGET_WINDOWS_FOLDER},
        {drive + L"/" + below + L"/Glimmora", IDS_TARGET_WINDOWS_FOLDER},
        {L"\\\\?\\C:\\", IDS_TARGET_DRIVE_ROOT},
        {L"\\\\?\\C:", IDS_TARGET_DRIVE_ROOT},
        {L"\\\\.\\C:\\", IDS_TARGET_DRIVE_ROOT},
        {L"\\\\?\\UNC\\server\\share", IDS_TARGET_DRIVE_ROOT},
        {L"C:\\Apps\\..", IDS_TARGET_DRIVE_ROOT},
        {kVolume, IDS_TARGET_NO_PLAIN_FORM},
        {L"\\\\.\\PhysicalDrive0", IDS_TARGET_NO_PLAIN_FORM},
        {L"\\\\?\\C:\\GlimSpelling.", IDS_TARGET_NO_PLAIN_FORM},
        {L"C:\\Apps\\%1 x\\Glim", IDS_TARGET_SHELL_PARAMETER},
        {L"\\\\?\\C:\\Apps\\%1\\Glim", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\%*", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\%L\\Glim", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\%l\\Glim", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\x%9", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\%I%D", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\%V\\Glim", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\%W\\Glim", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\%~\\Glim", IDS_TARGET_SHELL_PARAMETER},
        {L"C:\\Apps\\100% sure\\Glim", 0},
        {L"C:\\Apps\\%APPDATA%\\Glim", 0},
        {L"C:\\Apps\\50%\\Glim", 0},
        {drive + L"\\" + below + L"Apps\\Glimmora", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        wchar_t resolved[520] = {};
        // Resolution returns 1 even for folders that are refused afterwards, because judging is a
        // separate step applied to the resolved text.
        ASSERT_EQ(1, ResolveTargetFolder(c.typed.c_str(), resolved, 520));
        EXPECT_EQ(c.reason, TargetFolderRefusal(resolved)) << Narrow(resolved);
        // The refusal does not depend on the caller resolving first.
        EXPECT_EQ(c.reason, TargetFolderRefusal((c.typed + L"\\").c_str()));
    }
}

// Blanks around the text, a trailing dot or " . " on a component, doubled separators, ".." and
// every prefix must all resolve to one text that ends in a backslash and is accepted.
TEST(TargetFolderSpelling, EverySpellingResolvesToTheCanonicalFolder) {
    const wchar_t* const spellings[] = {
        L"C:\\GlimPrefixed",
        L"\\\\?\\C:\\GlimPrefixed",
        L"\\\\.\\C:\\GlimPrefixed\\",
        L"//?/C:/GlimPrefixed",
        L"\\??\\C:\\GlimPrefixed",
        L"C:/GlimPrefixed",
        L"C:\\\\GlimPrefixed.",
        L"  C:\\Apps\\..\\GlimPrefixed . ",
    };
    for (const wchar_t* typed : spellings) {
        SCOPED_TRACE(Narrow(typed));
        GuardedBuffer<260> out(L"stale");
        EXPECT_EQ(1, ResolveTargetFolder(typed, out.text, 260));
        EXPECT_STREQ(L"C:\\GlimPrefixed\\", out.text);
        EXPECT_EQ(0, TargetFolderRefusal(out.text));
    }
}
}  // namespace
