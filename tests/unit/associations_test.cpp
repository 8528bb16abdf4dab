/*
 * Tests the pass that registers the viewer's file types, run against a sandboxed registry and
 * checked by reading back the keys it leaves under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER. The
 * fixture holds the sandbox and a selection with the JPEG row chosen, and Run feeds both, with
 * fixed open command and viewer path, into RunAssociationPass. Each test picks an OS class and the
 * flags, then compares key sets so that order does not matter. The last two tests check the text
 * formatters, including that they refuse text that does not fit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "registry_sandbox.h"
#include "shell/associations.h"

namespace {
constexpr const wchar_t kViewer[] = L"C:\\Programme\\Glimmora\\glimmora32.exe";
// The quoted viewer path followed by "%1"; ExpectJpegClass compares each written open command with
// this exact string.
constexpr const wchar_t kOpen[] = L"\"C:\\Programme\\Glimmora\\glimmora32.exe\" \"%1\"";
constexpr const wchar_t kClasses[] = L"SOFTWARE\\Classes";
constexpr const wchar_t kCapabilities[] = L"SOFTWARE\\Glimmora\\Capabilities\\FileAssociations";
// The per-user Explorer extension keys: XP runs set a ProgID value here, Vista runs replace the
// UserChoice subkey.
constexpr const wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
// The selection row that, as the tests show, covers .jpg, .jpeg and .jpe.
constexpr int kJpegRow = 23;
// As the tests use them, XP sets only the first flag, Vista only the second, and Windows 2000
// neither.
constexpr ShellOsClass kXp = {true, false};
constexpr ShellOsClass kWindows2000 = {false, false};
constexpr ShellOsClass kVista = {false, true};

class AssociationPassTest : public testing::Test {
protected:
    // A fatal failure here skips the test body, so no test writes while the sandbox is inactive.
    void SetUp() override {
        ASSERT_TRUE(sandbox_.active());
        selection_[kJpegRow] = 1;
    }

    // The three ints are passed on unchanged as the all-users, confirmed and associate flags.
    void Run(ShellOsClass osClass, int assocAllUsers, int confirmed, int associate) {
        RunAssociationPass(selection_, kOpen, kViewer, osClass, assocAllUsers, confirmed, associate);
    }

    // Returns a set so tests compare names regardless of order; a name shorter than the prefix
    // never matches, and the prefix "." picks out extension keys.
    static std::set<std::wstring> KeysStartingWith(HKEY root, const wchar_t* key, const wchar_t* prefix) {
        std::set<std::wstring> found;
        for (const auto& name : RegistrySandbox::SubKeys(root, key))
            if (name.compare(0, wcslen(prefix), prefix) == 0) found.insert(name);
        return found;
    }
    // Without a value name these read the key's default value, which ExpectJpegClass compares with
    // the class display name.
    static std::wstring Machine(const std::wstring& key, const wchar_t* value = nullptr) {
        return RegistrySandbox::String(HKEY_LOCAL_MACHINE, key.c_str(), value);
    }
    static std::wstring User(const std::wstring& key, const wchar_t* value = nullptr) {
        return RegistrySandbox::String(HKEY_CURRENT_USER, key.c_str(), value);
    }
    // The class key goes under HKEY_LOCAL_MACHINE in every case tested, with the icon at index 0
    // of the viewer.
    static void ExpectJpegClass() {
        std::wstring key = std::wstring(kClasses) + L"\\Glimmora.jpg";
        EXPECT_EQ(L"Glimmora JPG File", Machine(key));
        EXPECT_EQ(kOpen, Machine(key + L"\\shell\\open\\command"));
        EXPECT_EQ(std::wstring(kViewer) + L",0", Machine(key + L"\\DefaultIcon"));
    }

    RegistrySandbox sandbox_;
    // Zero-initialised, so only the rows a test sets are chosen.
    AssocSelection selection_ = {};
};

// Per user only: each extension gets a ProgID with an empty default value and no UserChoice, while
// the machine gets just the class key and no Glimmora capabilities key.
TEST_F(AssociationPassTest, XpPointsTheChosenExtensionsPerUserOnly) {
    Run(kXp, 0, 1, 1);
    for (const wchar_t* ext : {L".jpg", L".jpeg", L".jpe"}) {
        SCOPED_TRACE(ext);
        std::wstring key = std::wstring(kFileExts) + L"\\" + ext;
        EXPECT_EQ(L"", User(key));
        EXPECT_EQ(L"Glimmora.jpg", User(key, L"ProgID"));
        EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_CURRENT_USER, (key + L"\\UserChoice").c_str()));
    }
    EXPECT_EQ(std::set<std::wstring>{}, KeysStartingWith(HKEY_LOCAL_MACHINE, kClasses, L"."));
    EXPECT_EQ(std::set<std::wstring>{L"Glimmora.jpg"}, KeysStartingWith(HKEY_LOCAL_MACHINE, kClasses, L"Glimmora"));
    ExpectJpegClass();
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Glimmora"));
}

// The all-users flag adds the machine-wide extension keys on top of the per-user ProgID values.
TEST_F(AssociationPassTest, XpForAllUsersAlsoSetsTheMachineWideExtensionKeys) {
    Run(kXp, 1, 1, 1);
    EXPECT_EQ((std::set<std::wstring>{L".jpe", L".jpeg", L".jpg"}),
              KeysStartingWith(HKEY_LOCAL_MACHINE, kClasses, L"."));
    EXPECT_EQ(L"Glimmora.jpg", Machine(std::wstring(kClasses) + L"\\.jpeg"));
    EXPECT_EQ(L"Glimmora.jpg", User(std::wstring(kFileExts) + L"\\.jpe", L"ProgID"));
}

// Before XP the per-user FileExts key is never created.
TEST_F(AssociationPassTest, BeforeXpTheChosenExtensionsGetMachineWideKeysOnly) {
    Run(kWindows2000, 1, 1, 1);
    EXPECT_EQ((std::set<std::wstring>{L".jpe", L".jpeg", L".jpg"}),
              KeysStartingWith(HKEY_LOCAL_MACHINE, kClasses, L"."));
    ExpectJpegClass();
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_CURRENT_USER, kFileExts));
}

TEST_F(AssociationPassTest, BeforeVistaAnUnconfirmedRunWritesNothing) {
    // Both OS classes run in one sandbox, so each run must leave both roots empty.
    for (ShellOsClass osClass : {kXp, kWindows2000}) {
        Run(osClass, 1, 0, 1);
        EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_LOCAL_MACHINE, L"").empty());
        EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_CURRENT_USER, L"").empty());
    }
}

TEST_F(AssociationPassTest, VistaWithNothingChosenWritesEveryClassAndCapabilityButOnlyThreeExtensionKeys) {
    // The pass fills the capabilities key only when it exists already, so the test creates it
    // first.
    TestKey capabilities(kCapabilities);
    selection_[kJpegRow] = 0;
    selection_[AssocSelectionSize - 1] = 1;  // belongs to no row
    Run(kVista, 0, 1, 0);
    EXPECT_EQ(67u, KeysStartingWith(HKEY_LOCAL_MACHINE, kClasses, L"Glimmora.").size());
    EXPECT_EQ(84u, RegistrySandbox::ValueNames(HKEY_LOCAL_MACHINE, kCapabilities).size());
    EXPECT_EQ(L"Glimmora.jpg", Machine(kCapabilities, L".jpe"));
    EXPECT_EQ(L"Glimmora.au", Machine(kCapabilities, L".snd"));
    EXPECT_EQ((std::set<std::wstring>{L".jpg", L".png", L".tif"}),
              KeysStartingWith(HKEY_LOCAL_MACHINE, kClasses, L"."));
    EXPECT_EQ(L"Glimmora.tif", Machine(std::wstring(kClasses) + L"\\.tif"));
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_CURRENT_USER, kFileExts));
    ExpectJpegClass();
}

TEST_F(AssociationPassTest, VistaRewritesTheUserChoiceOfChosenExtensionsAfterYes) {
    std::wstring userChoice = std::wstring(kFileExts) + L"\\.jpeg\\UserChoice";
    {
        TestKey old(userChoice.c_str(), HKEY_CURRENT_USER);
        old.SetString(L"Hash", L"old hash");
        old.SetString(L"Progid", L"Other.Viewer");
    }
    Run(kVista, 0, 1, 1);
    // The old Hash value is gone and only Progid remains.
    EXPECT_EQ((std::set<std::wstring>{L"Progid"}),
              RegistrySandbox::ValueNames(HKEY_CURRENT_USER, userChoice.c_str()));
    EXPECT_EQ(L"Glimmora.jpg", User(userChoice, L"Progid"));
    EXPECT_EQ(L"Glimmora.jpg", Machine(std::wstring(kClasses) + L"\\.jpeg"));
    // Rows not chosen keep their per-user choice untouched; the unit prefix
    // reports Windows 7, so no built-in apps are hidden.
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_CURRENT_USER, (std::wstring(kFileExts) + L"\\.png").c_str()));
    EXPECT_TRUE(KeysStartingWith(HKEY_CURRENT_USER, kClasses, L"AppX").empty());
    // Without the capabilities key there are no capability entries.
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_LOCAL_MACHINE, kCapabilities));
}

// Anything but yes to the association question: no extension is pointed at
// the viewer and no user's choice is replaced, not even for the three
// extensions that a confirmed run always points; the classes and capability
// entries, which only offer the viewer as a choice, are still written.
TEST_F(AssociationPassTest, VistaAfterNoChangesNoAssociationButStillOffersTheViewer) {
    // As in the Vista tests above, the key is created first so the capability entries are written.
    TestKey capabilities(kCapabilities);
    std::wstring userChoice = std::wstring(kFileExts) + L"\\.jpeg\\UserChoice";
    std::wstring jpg = std::wstring(kClasses) + L"\\.jpg";
    {
        TestKey old(userChoice.c_str(), HKEY_CURRENT_USER);
        old.SetString(L"Hash", L"old hash");
        old.SetString(L"Progid", L"Other.Viewer");
        // A machine-wide .jpg key that already points elsewhere must keep its value.
        TestKey machine(jpg.c_str());
        machine.SetString(nullptr, L"Other.jpg");
    }
    Run(kVista, 0, 0, 1);
    EXPECT_EQ((std::set<std::wstring>{L"Hash", L"Progid"}),
              RegistrySandbox::ValueNames(HKEY_CURRENT_USER, userChoice.c_str()));
    EXPECT_EQ(L"Other.Viewer", User(userChoice, L"Progid"));
    EXPECT_EQ(L"old hash", User(userChoice, L"Hash"));
    EXPECT_EQ((std::set<std::wstring>{L".jpg"}), KeysStartingWith(HKEY_LOCAL_MACHINE, kClasses, L"."));
    EXPECT_EQ(L"Other.jpg", Machine(jpg));
    // Only the .jpeg key the test made exists under FileExts; the pass adds no per-user keys.
    EXPECT_EQ((std::set<std::wstring>{L".jpeg"}), KeysStartingWith(HKEY_CURRENT_USER, kFileExts, L"."));
    EXPECT_EQ(67u, KeysStartingWith(HKEY_LOCAL_MACHINE, kClasses, L"Glimmora.").size());
    EXPECT_EQ(84u, RegistrySandbox::ValueNames(HKEY_LOCAL_MACHINE, kCapabilities).size());
    ExpectJpegClass();
}

// Five keys under the user's classes each get a REG_SZ NoOpenWith whose 2 bytes hold only the wide
// terminator, so the string is empty.
TEST_F(AssociationPassTest, HidingBuiltInAppsWritesFiveEmptyNoOpenWithValues) {
    DisableAppxOpenWith();
    auto keys = KeysStartingWith(HKEY_CURRENT_USER, L"SOFTWARE\\Classes", L"AppX");
    EXPECT_EQ(5u, keys.size());
    for (const auto& name : keys) {
        std::wstring key = L"SOFTWARE\\Classes\\" + name;
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(RegistrySandbox::Raw(HKEY_CURRENT_USER, key.c_str(), L"NoOpenWith", &type, &data));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        EXPECT_EQ(2u, data.size());
    }
    EXPECT_TRUE(keys.count(L"AppX43hnxtbyyps62jhe9sqpdzxn1790zetc"));
}

// The display name upper-cases the suffix inside fixed words, the ProgID prefixes "Glimmora.", and
// the icon value is "%1" for FileIcon or otherwise the viewer path, a comma and the icon index.
TEST(AssociationTexts, ProgIdsDisplayNamesAndIconValues) {
    wchar_t text[260];
    ASSERT_TRUE(FormatProgIdDisplayName(L"djvu", text, 260));
    EXPECT_STREQ(L"Glimmora DJVU File", text);
    ASSERT_TRUE(FormatProgIdDisplayName(L"g3", text, 260));
    EXPECT_STREQ(L"Glimmora G3 File", text);
    ASSERT_TRUE(FormatProgId(L"mpg", text, 260));
    EXPECT_STREQ(L"Glimmora.mpg", text);
    ASSERT_TRUE(FormatIconValue(FileIcon, kViewer, text, 260));
    EXPECT_STREQ(L"%1", text);
    ASSERT_TRUE(FormatIconValue(VideoIcon9, kViewer, text, 260));
    EXPECT_EQ(std::wstring(kViewer) + L",9", text);
    ASSERT_TRUE(FormatIconValue(AudioIcon8, kViewer, text, 260));
    EXPECT_EQ(std::wstring(kViewer) + L",8", text);
}

TEST(AssociationTexts, ATextThatDoesNotFitIsRefusedNotCut) {
    wchar_t text[16];
    // Filling the buffer with 'x' first shows that a refused text leaves an empty string rather
    // than a cut one.
    wmemset(text, L'x', 16);
    EXPECT_FALSE(FormatIconValue(ViewerIcon0, kViewer, text, 16));
    EXPECT_STREQ(L"", text);
    EXPECT_FALSE(FormatProgIdDisplayName(L"averyveryverylongsuffix", text, 16));
    EXPECT_STREQ(L"", text);
}
}  // namespace
