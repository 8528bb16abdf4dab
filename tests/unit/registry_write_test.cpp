/*
 * Tests the registry writing helpers inside a RegistrySandbox and reads every result back through
 * the sandbox's raw reads. WriteRegistryDefault must create each missing key on its path and store
 * the whole text with one terminator. Named strings and DWORDs must be stored with their exact
 * types and sizes. Writes through a key that failed to open must change nothing. A PassKey must
 * make nothing while its key is never asked for, and it must never create a key that was asked for
 * with open-only access.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <wchar.h>

#include <vector>

#include "common/registry.h"
#include "registry_sandbox.h"

namespace {
class RegistryWriteTest : public testing::Test {
protected:
    // Every test writes to HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER paths, so each one stops here
    // when the sandbox could not redirect them.
    void SetUp() override { ASSERT_TRUE(sandbox_.active()); }

    // The bytes of a REG_SZ value must be the text and exactly one null.
    static void ExpectStoredText(HKEY root, const wchar_t* subKey, const wchar_t* name,
                                 const wchar_t* text) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_TRUE(RegistrySandbox::Raw(root, subKey, name, &type, &data));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        // Text length plus one terminator, in bytes: the empty text must be stored as exactly 2
        // bytes.
        size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        ASSERT_EQ(bytes, data.size());
        EXPECT_EQ(0, memcmp(text, data.data(), bytes));
    }

    RegistrySandbox sandbox_;
};

TEST_F(RegistryWriteTest, DefaultValueCreatesEveryMissingLevelAndKeepsTheWholeText) {
    const wchar_t* key = L"SOFTWARE\\Classes\\Glimmora.jpg\\shell\\open\\command";
    // Spaces, quotes and a non-ASCII letter must all survive, and no level of this path exists yet
    // in the fresh sandbox.
    WriteRegistryDefault(HKEY_LOCAL_MACHINE, key, L"\"C:\\Bilder \u00dcbersicht\\glimmora32.exe\" \"%1\"");
    ExpectStoredText(HKEY_LOCAL_MACHINE, key, nullptr,
                     L"\"C:\\Bilder \u00dcbersicht\\glimmora32.exe\" \"%1\"");
    // An empty text is still written as a REG_SZ with its terminator, and its key path is made for
    // it.
    WriteRegistryDefault(HKEY_CURRENT_USER, L"Software\\Empty\\Default", L"");
    ExpectStoredText(HKEY_CURRENT_USER, L"Software\\Empty\\Default", nullptr, L"");
}

TEST_F(RegistryWriteTest, NamedValuesCountTheirTerminatorAndDwordsAreDwords) {
    RegistryKey key;
    // The key comes back through the out parameter and tests true when it was created or opened.
    CreateRegistryKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Uninstall\\Glimmora", &key);
    ASSERT_TRUE(key);
    WriteRegistryString(key, L"DisplayName", L"Verf\u00fcgbare PlugIns");
    WriteRegistryString(key, L"NoOpenWith", L"");
    WriteRegistryDword(key, L"EstimatedSize", 5500);
    ExpectStoredText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Uninstall\\Glimmora", L"DisplayName",
                     L"Verf\u00fcgbare PlugIns");
    ExpectStoredText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Uninstall\\Glimmora", L"NoOpenWith", L"");
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(RegistrySandbox::Raw(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Uninstall\\Glimmora",
                                     L"EstimatedSize", &type, &data));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    // A REG_DWORD is four bytes. memcpy reads them without assuming that the vector's storage is
    // aligned for a DWORD.
    ASSERT_EQ(4u, data.size());
    DWORD value = 0;
    memcpy(&value, data.data(), 4);
    EXPECT_EQ(5500u, value);
}

TEST_F(RegistryWriteTest, AKeyThatCannotBeOpenedHasItsValuesSkipped) {
    RegistryKey missing;
    // Opening with KEY_SET_VALUE does not create the key, so in the fresh sandbox missing stays
    // false.
    OpenRegistryKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\RegisteredApplications", KEY_SET_VALUE, &missing);
    EXPECT_FALSE(missing);
    WriteRegistryString(missing, L"Glimmora", L"SOFTWARE\\Glimmora\\Capabilities");
    WriteRegistryDword(missing, L"VersionMajor", 4);
    EXPECT_FALSE(RegistrySandbox::KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\RegisteredApplications"));
    // Nothing written through the failed key may land on the parent SOFTWARE key instead.
    EXPECT_TRUE(RegistrySandbox::ValueNames(HKEY_LOCAL_MACHINE, L"SOFTWARE").empty());

    RegistryKey opened;
    CreateRegistryKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\RegisteredApplications", &opened);
    ASSERT_TRUE(opened);
    RegistryKey reopened;
    // Once the key exists, the same open succeeds.
    OpenRegistryKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\RegisteredApplications", KEY_SET_VALUE, &reopened);
    EXPECT_TRUE(reopened);
}

TEST_F(RegistryWriteTest, APassKeyIsHadOnlyWhenUsedAndAnOpenOnlyOneIsNeverCreated) {
    {
        // This PassKey is built but never asked for its key, so nothing may be made under
        // HKEY_CURRENT_USER.
        PassKey unused(HKEY_CURRENT_USER, L"Software\\Explorer\\FileExts");
        PassKey missing(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Glimmora\\Capabilities", KEY_SET_VALUE);
        EXPECT_EQ(nullptr, missing.get());
        // Writing through a null key must store nothing, as the empty roots checked below confirm.
        WriteRegistryString(missing.get(), L".jpg", L"Glimmora.jpg");
    }
    EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_CURRENT_USER, L"").empty());
    EXPECT_TRUE(RegistrySandbox::SubKeys(HKEY_LOCAL_MACHINE, L"").empty());

    // With the default access, the first get() creates SOFTWARE\Classes in the empty sandbox, and
    // later calls return the same handle.
    PassKey classes(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes");
    ASSERT_NE(nullptr, classes.get());
    EXPECT_EQ(classes.get(), classes.get());  // had once, kept for the pass
    WriteRegistryDefault(classes.get(), L".jpg", L"Glimmora.jpg");
    ExpectStoredText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\.jpg", nullptr, L"Glimmora.jpg");
}
}  // namespace
