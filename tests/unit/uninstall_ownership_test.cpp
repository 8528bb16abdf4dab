// What the uninstaller takes for its own: the folders on record, never a
// folder of the system or the profile, and only the registrations whose
// commands lead into its folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <map>
#include <string>

#include "file_bytes.h"
#include "payload/folder_record.h"
#include "registry_sandbox.h"
#include "shell/format_table.h"
#include "shell/shell_integration.h"
#include "temp_folder.h"
#include "uninstall/own_paths.h"
#include "uninstall/protected_folders.h"
#include "uninstall/remove_registration.h"

namespace {
// Puts the U+FEFF byte-order mark in front of the text. The record reader refuses text without it.
std::wstring Utf16File(const std::wstring& text) { return L"\xFEFF" + text; }

// The wchar_t units are written as they are, two bytes each on Windows. That gives UTF-16 in
// little-endian order.
bool WriteWide(const std::wstring& path, const std::wstring& text) {
    return WriteBytes(path, std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
}

// The names are copied in index order, so comparing with an expected list also checks their order.
std::vector<std::wstring> Names(const FolderRecord& record) {
    std::vector<std::wstring> names;
    for (int i = 0; i < record.count(); ++i) names.push_back(record.name(i));
    return names;
}

// --- The folder record ------------------------------------------------------

TEST(FolderRecord, WritesAndReadsBackEveryNameInItsForm) {
    TempFolder root;
    const std::wstring path = root.path() + L"gm_folders.dat";
    FolderRecord record;
    EXPECT_TRUE(record.Add(L"."));
    EXPECT_TRUE(record.Add(L"Plugins/"));
    EXPECT_TRUE(record.Add(L"Help/Sub\\"));
    EXPECT_TRUE(record.Add(L"plugins"));  // there already, in another case
    EXPECT_TRUE(record.Add(L"C:\\Настройки\\Γλιμμόρα\\設定 \U0001F600\\"));
    EXPECT_TRUE(record.Add(L"D:\\"));
    // An empty name or a lone backslash is refused. The duplicate in another case was accepted,
    // but it is stored only once.
    EXPECT_FALSE(record.Add(L""));
    EXPECT_FALSE(record.Add(L"\\"));
    ASSERT_TRUE(record.Write(path.c_str()));
    // Write stages its bytes in a ".gm_part" file next to the target. Nothing of that file is left
    // after a successful write.
    EXPECT_FALSE(Exists(path + L".gm_part"));

    // The record's form drops trailing slashes and backslashes and turns "/" into "\". A drive
    // root keeps its backslash. Example: "Help/Sub\" becomes "Help\Sub".
    const std::vector<std::wstring> expected = {L".", L"Plugins", L"Help\\Sub",
                                                L"C:\\Настройки\\Γλιμμόρα\\設定 \U0001F600", L"D:\\"};
    // The file holds the mark and then each name followed by CR LF. At two bytes per unit, "."
    // adds 6 bytes.
    std::wstring text = L"\xFEFF";
    for (const auto& name : expected) text += name + L"\r\n";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2), ReadBytes(path));
    FolderRecord back;
    ASSERT_TRUE(back.Read(path.c_str()));
    EXPECT_EQ(expected, Names(back));
    // Has matches names regardless of case.
    EXPECT_TRUE(back.Has(L"PLUGINS"));
    EXPECT_FALSE(back.Has(L"Plugins\\"));  // names are compared in the record's form
}

TEST(FolderRecord, ReadsOnlyItsOwnFormAndPassesOverBadLines) {
    TempFolder root;
    const std::wstring path = root.path() + L"gm_folders.dat";
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
        std::vector<std::wstring> names;
    };
    auto wide = [](const std::wstring& text) {
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    };
    // A name of exactly kNameChars characters is already too long, so its line is skipped while
    // the lines around it are read.
    const std::wstring tooLong(FolderRecord::kNameChars, L'x');
    // The file must start with the mark and have an even number of bytes. A lone LF ends a line,
    // empty lines are skipped, and a last line without a break is kept. A file larger than
    // kFileBytes is refused outright.
    const Case cases[] = {
        {"empty file", "", false, {}},
        {"8-bit text", ".\r\nPlugins\r\n", false, {}},
        {"no byte-order mark", wide(L".\r\nPlugins\r\n"), false, {}},
        {"odd length", wide(Utf16File(L".\r\n")) + "x", false, {}},
        {"byte-order mark only", wide(Utf16File(L"")), true, {}},
        {"LF only, no end", wide(Utf16File(L".\nHtml\n\n\nHelp")), true, {L".", L"Html", L"Help"}},
        {"a line too long", wide(Utf16File(L"Html\r\n" + tooLong + L"\r\nHelp\r\n")), true, {L"Html", L"Help"}},
        {"larger than a record", wide(Utf16File(std::wstring(FolderRecord::kFileBytes, L'a'))), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        FolderRecord record;
        // After a failed Read the record stays empty; every failing case expects no names.
        EXPECT_EQ(c.read, record.Read(path.c_str()));
        EXPECT_EQ(c.names, Names(record));
    }
    FolderRecord none;
    EXPECT_FALSE(none.Read((root.path() + L"missing.dat").c_str()));
}

// One extraction's change of the record: made when there was none, and put
// back byte for byte when the run fails.
TEST(FolderRecord, AnUpdateThatIsNotKeptLeavesTheRecordAsItWas) {
    TempFolder root;
    const std::wstring path = root.path() + L"gm_folders.dat";
    FolderRecord additions;
    additions.Add(L".");
    additions.Add(L"Plugins");
    {
        FolderRecordUpdate update;
        // Apply adds the new names after the ones already on record, in the gm_folders.dat file of
        // the given folder. When the update object ends without Keep, it deletes a file that did
        // not exist before, or restores the old bytes.
        update.Apply(root.path().c_str(), additions);
        FolderRecord now;
        ASSERT_TRUE(now.Read(path.c_str()));
        EXPECT_EQ((std::vector<std::wstring>{L".", L"Plugins"}), Names(now));
    }
    EXPECT_FALSE(Exists(path));

    ASSERT_TRUE(WriteWide(path, Utf16File(L"Html\r\n")));
    const std::string before = ReadBytes(path);
    {
        FolderRecordUpdate update;
        update.Apply(root.path().c_str(), additions);
        FolderRecord now;
        ASSERT_TRUE(now.Read(path.c_str()));
        EXPECT_EQ((std::vector<std::wstring>{L"Html", L".", L"Plugins"}), Names(now));
    }
    EXPECT_EQ(before, ReadBytes(path));
    {
        FolderRecordUpdate update;
        update.Apply(root.path().c_str(), additions);
        update.Keep();
    }
    FolderRecord kept;
    ASSERT_TRUE(kept.Read(path.c_str()));
    EXPECT_EQ((std::vector<std::wstring>{L"Html", L".", L"Plugins"}), Names(kept));
    // A staged record that a killed run left is removed.
    ASSERT_TRUE(WriteBytes(path + L".gm_part", "half"));
    {
        FolderRecordUpdate update;
        update.Apply(root.path().c_str(), additions);
    }
    EXPECT_FALSE(Exists(path + L".gm_part"));
    SetCurrentDirectoryW(L"C:\\");
}

// --- Folders that are never removed -----------------------------------------

std::wstring Known(int csidl) {
    // SHGFP_TYPE_CURRENT asks for the folder's present location. If the call fails, the zeroed
    // buffer gives an empty string.
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Cuts at the last backslash, so a profile path gives the folder of all profiles. A path with no
// backslash comes back whole.
std::wstring Parent(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

TEST(ProtectedFolders, TheSystemsAndTheProfilesFoldersAndEveryFolderAboveThem) {
    wchar_t windows[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    GetTempPathW(MAX_PATH, temp);
    const std::wstring desktop = Known(CSIDL_DESKTOPDIRECTORY), documents = Known(CSIDL_PERSONAL);
    const std::wstring profile = Known(CSIDL_PROFILE), appData = Known(CSIDL_APPDATA);
    const std::wstring programFiles = Known(CSIDL_PROGRAM_FILES);
    // An empty folder would turn a case such as desktop plus "\Glimmora" into a path below the
    // root, which changes what that case tests.
    ASSERT_FALSE(desktop.empty() || documents.empty() || profile.empty() || programFiles.empty());
    struct Case {
        std::wstring folder;
        bool protectedFolder;
    };
    // Protected: drive and share roots in any spelling, the system-named folders with or without a
    // trailing backslash, folders above them, and the empty string. A folder below one of them,
    // such as the Windows folder's Help, is not protected unless the system names it itself.
    const Case cases[] = {
        {L"C:\\", true},
        {L"C:", true},
        {L"c:\\\\", true},
        {L"D:\\", true},
        {L"\\\\server\\share", true},
        {L"\\\\server\\share\\", true},
        {windows, true},
        {std::wstring(windows) + L"\\", true},
        {std::wstring(windows) + L"\\System32", true},
        {desktop, true},
        {desktop + L"\\", true},
        {documents, true},
        {appData, true},
        {profile, true},
        {Parent(profile), true},  // the folder of all profiles
        {programFiles, true},
        {temp, true},
        {L"", true},
        {desktop + L"\\Glimmora", false},
        {documents + L"\\Glimmora Einstellungen\\", false},
        {programFiles + L"\\Glimmora", false},
        {L"C:\\Glimmora", false},
        {L"C:\\Tools\\Html", false},
        {L"\\\\server\\share\\Glimmora", false},
        {std::wstring(windows) + L"\\Help", false},  // not named by the system: the record decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "folder " << testing::PrintToString(c.folder));
        EXPECT_EQ(c.protectedFolder, IsProtectedFolder(c.folder.c_str()));
    }
}

// --- Paths of this installation ----------------------------------------------

TEST(OwnPaths, CommandsIconsAndLinksNameAFileOfTheInstallationInItsFolder) {
    TempFolder root;
    const std::wstring own = root.path() + L"Glim Alt\\";
    ASSERT_TRUE(CreateDirectoryW(own.c_str(), nullptr));
    // The sibling "Glim Alt2" starts with the same text as "Glim Alt", so it would match if paths
    // were compared as plain text prefixes.
    ASSERT_TRUE(CreateDirectoryW((root.path() + L"Glim Alt2").c_str(), nullptr));
    std::wstring upper = own;
    for (auto& c : upper) c = towupper(c);
    wchar_t shortForm[MAX_PATH] = {};
    // The folder must exist before GetShortPathNameW is called. Where short names are off, the
    // call returns the long form, and that case then repeats a long-form case.
    GetShortPathNameW(own.c_str(), shortForm, MAX_PATH);
    struct Case {
        std::wstring text;
        bool own;
    };
    // Taken as the installation's: a quoted command with arguments, an icon path with ",index",
    // the program, uninstaller, help and plugin files, another case, the short form, and "..". Not
    // taken: the same program in a subfolder or next to the folder, other files, the folder
    // itself, and empty or unterminated quotes.
    const Case cases[] = {
        {L"\"" + own + L"glimmora32.exe\" \"%1\"", true},
        {L"\"" + own + L"glimmora32.exe\" \"%1\" /thumbs", true},
        {L"\"" + own + L"glimmora32.exe\"", true},
        {own + L"glimmora32.exe,0", true},
        {own + L"glimmora32.exe,-3", true},
        {L"\"" + own + L"gm_uninstall.exe\"", true},
        {own + L"help\\glimmora32_deutsch.chm", true},
        {own + L"Plugins/Slideshow.exe", true},
        {L"\"" + upper + L"GLIMMORA32.EXE\" \"%1\"", true},
        {std::wstring(shortForm) + L"glimmora32.exe", true},
        {L"\"" + own + L"..\\Glim Alt\\glimmora32.exe\"", true},
        {L"\"" + root.path() + L"Glim Alt2\\glimmora32.exe\" \"%1\"", false},  // a sibling of the same start
        {L"\"" + own + L"Sub\\glimmora32.exe\" \"%1\"", false},  // an installation below this one
        {L"\"" + root.path() + L"glimmora32.exe\"", false},
        {own + L"Meine Notizen.txt", false},
        {own + L"Plugins", false},
        {own, false},
        {L"other.exe %1", false},
        {L"\"\" \"%1\"", false},
        {L"", false},
        {L"\"" + own + L"glimmora32.exe", false},  // no closing quote
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(c.text));
        EXPECT_EQ(c.own, NamesInstalledFile(c.text.c_str(), own.c_str()));
    }
}

// --- Registrations -----------------------------------------------------------

using RegistryDump = std::map<std::wstring, std::map<std::wstring, std::vector<BYTE>>>;

void DumpKey(HKEY root, const std::wstring& path, RegistryDump* out) {
    HKEY key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    auto& values = (*out)[path];
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD chars = 256, type = 0, bytes = 0;
        // The first call passes no data buffer and only learns the size. The buffer gets one extra
        // byte, so it is never empty for a value of zero length.
        if (RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(bytes + 1);
        // The first call overwrote the name length, so it is reset before the second call.
        chars = 256;
        RegEnumValueW(key, i, name, &chars, nullptr, &type, data.data(), &bytes);
        data.resize(bytes);
        // The value type is stored as the last byte. A change of type alone then still makes two
        // dumps differ; MentionsViewer drops that byte before it reads text.
        data.push_back(static_cast<BYTE>(type));
        values[name] = data;
    }
    RegCloseKey(key);
    // The key's entry was created above even if it has no values, so an added empty key also shows
    // up in a comparison.
    for (const auto& sub : RegistrySandbox::SubKeys(root, path.c_str()))
        DumpKey(root, path.empty() ? sub : path + L"\\" + sub, out);
}

RegistryDump Dump() {
    RegistryDump all;
    RegistryDump part;
    const std::pair<HKEY, const wchar_t*> roots[] = {
        {HKEY_LOCAL_MACHINE, L"HKLM"}, {HKEY_CURRENT_USER, L"HKCU"}, {HKEY_CLASSES_ROOT, L"HKCR"}};
    for (const auto& root : roots) {
        part.clear();
        // An empty path opens the root itself. Each key is then stored under the root's short
        // name, for example "HKCU\Software".
        DumpKey(root.first, L"", &part);
        for (auto& entry : part) all[std::wstring(root.second) + L"\\" + entry.first] = entry.second;
    }
    return all;
}

bool MentionsViewer(const RegistryDump& dump) {
    for (const auto& key : dump) {
        if (key.first.find(L"Glimmora") != std::wstring::npos) return true;
        for (const auto& value : key.second) {
            if (value.first.find(L"Glimmora") != std::wstring::npos) return true;
            // Every value's data is read as UTF-16, whatever its type. An odd final byte is
            // dropped by the integer division.
            std::wstring text(reinterpret_cast<const wchar_t*>(value.second.data()),
                              (value.second.size() - 1) / sizeof(wchar_t));
            if (text.find(L"Glimmora") != std::wstring::npos || text.find(L"glimmora32") != std::wstring::npos)
                return true;
        }
    }
    return false;
}

// Two installations, the newer one registered last: the older one's
// uninstaller leaves every key and value as it is; the newer one's removes
// all of it, its uninstall entry on its own call.
TEST(OwnRegistrations, AnotherInstallationsRegistrationsStayExactlyAsTheyAre) {
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.active());
    AssocSelection all = {};
    // The loop sets every row of the selection, so the setup writes every association it knows.
    for (int& chosen : all) chosen = 1;
    const wchar_t older[] = L"C:\\GlimAlt\\";
    const wchar_t newer[] = L"C:\\GlimNeu\\";
    // The Windows version under test decides which keys the setup writes.
    ShellChoices choices = {};
    choices.ThumbnailsShortcut = 1;
    choices.Associate = 1;
    choices.AssocAllUsers = 1;
    choices.Associations = all;
    ASSERT_EQ(1, RunShellIntegration(&choices, 1, older));
    ASSERT_EQ(1, RunShellIntegration(&choices, 1, newer));
    const RegistryDump registered = Dump();
    ASSERT_TRUE(MentionsViewer(registered));

    // The uninstall entry now belongs to the newer installation, which registered last, so the
    // older one does not own it.
    EXPECT_FALSE(IsOwnUninstallEntry(older));
    RemoveRegistration(older);
    // This returns true while removing nothing, since the next check expects the whole registry
    // unchanged.
    EXPECT_TRUE(RemoveUninstallEntry(older));
    EXPECT_EQ(registered, Dump());

    EXPECT_TRUE(IsOwnUninstallEntry(newer));
    RemoveRegistration(newer);
    // RemoveRegistration leaves the uninstall entry alone; only RemoveUninstallEntry deletes it.
    EXPECT_TRUE(RegistrySandbox::KeyExists(HKEY_LOCAL_MACHINE,
                                           L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Glimmora"));
    EXPECT_TRUE(RemoveUninstallEntry(newer));
    EXPECT_FALSE(MentionsViewer(Dump()));
}
}  // namespace
