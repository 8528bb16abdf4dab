#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file_bytes.h"
#include "scoped_variable.h"
#include "settings/settings_leftovers.h"
#include "temp_folder.h"

namespace {
// The conversion's temporary file goes beside the installation's settings
// and beside the settings file they redirect to; nothing else does.
TEST(SettingsLeftovers, TheConversionFileGoesHereAndWhereTheSettingsAreRedirected) {
    TempFolder root;
    const std::wstring program = root.path() + L"program\\";
    const std::wstring elsewhere = root.path() + L"elsewhere\\";
    CreateDirectoryW(program.c_str(), nullptr);
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    ScopedVariable variable(L"GM_SETTINGS_TEST", root.path());
    ASSERT_TRUE(WriteBytes(program + L"glimmora32.ini", "[Others]\r\nINI_Folder= %GM_SETTINGS_TEST%elsewhere \r\n"));
    ASSERT_TRUE(WriteBytes(program + L"glimmora32.ini_temp", "half a conversion"));
    ASSERT_TRUE(WriteBytes(elsewhere + L"glimmora32.ini_temp", "half a conversion"));
    ASSERT_TRUE(WriteBytes(elsewhere + L"glimmora32.ini", "[Toolbar]\r\nSkin=Basalt_16.png\r\n"));

    EXPECT_TRUE(RemoveSettingsLeftovers(program.c_str()));
    EXPECT_FALSE(Exists(program + L"glimmora32.ini_temp"));
    EXPECT_FALSE(Exists(elsewhere + L"glimmora32.ini_temp"));
    EXPECT_TRUE(Exists(program + L"glimmora32.ini"));
    EXPECT_TRUE(Exists(elsewhere + L"glimmora32.ini"));
    EXPECT_FALSE(RemoveSettingsLeftovers(program.c_str()));

    // A folder of that name is not the setup's file.
    ASSERT_TRUE(CreateDirectoryW((elsewhere + L"glimmora32.ini_temp").c_str(), nullptr));
    EXPECT_FALSE(RemoveSettingsLeftovers(program.c_str()));
    EXPECT_TRUE(IsDirectory(elsewhere + L"glimmora32.ini_temp"));
}
}  // namespace
