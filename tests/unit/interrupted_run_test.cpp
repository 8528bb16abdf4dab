// What a setup run killed in its file phase leaves, dealt with where the
// next run or the uninstaller begins: beside the installation's members, the
// settings conversion's file, the archive's copies in the temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file_bytes.h"
#include "payload/leftovers.h"
#include "temp_folder.h"

namespace {
// RecoverInterruptedRun is given the installation folder and finds the temporary folder through
// TMP. It must restore a set-aside .gm_old whose member is gone and delete one whose member
// exists. It must also delete a member's .gm_part, the .ini_temp conversion file and the setup's
// own archive copies. It must leave alone a user's .gm_part, the half-written folder record and a
// zip with another name.
TEST(InterruptedRun, LeftoversOfTheSetupGoAndNothingElse) {
    TempFolder root;
    const std::wstring folder = root.path() + L"Glimmora\\";
    const std::wstring temp = root.path() + L"temp\\";
    for (const wchar_t* made : {L"", L"Plugins", L"Languages", L"Toolbars"})
        ASSERT_TRUE(CreateDirectoryW((folder + made).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(temp.c_str(), nullptr));
    const struct {
        const wchar_t* name;
        const char* content;
    } files[] = {
        {L"Plugins\\Icons.dll.gm_old", "installed plug-in, set aside"},      // member missing
        {L"glimmora32.exe", "new viewer"},
        {L"glimmora32.exe.gm_old", "former viewer, set aside"},             // member present
        {L"Languages\\Deutsch.dll.gm_part", "half a staged file"},
        {L"Toolbars\\mine.png.gm_part", "not beside a member: the user's"},
        {L"gm_folders.dat.gm_part", "the record, half written"},           // the uninstaller reads it first
        {L"glimmora32.ini_temp", "half a conversion"},
    };
    for (const auto& file : files) ASSERT_TRUE(WriteBytes(folder + file.name, file.content));
    ASSERT_TRUE(WriteBytes(temp + L"glimmorag_x32.zip", "copy of a killed run"));
    ASSERT_TRUE(WriteBytes(temp + L"glimmorag_x32-3.zip", "unique copy of a killed run"));
    ASSERT_TRUE(WriteBytes(temp + L"glimmorag_x32-old.zip", "not the setup's"));

    wchar_t oldTemp[1024] = {};
    // Remembers whether TMP was set, so that its earlier state can be put back afterwards.
    bool hadTemp = GetEnvironmentVariableW(L"TMP", oldTemp, ARRAYSIZE(oldTemp)) > 0;
    SetEnvironmentVariableW(L"TMP", temp.c_str());
    RecoverInterruptedRun(folder.c_str());
    // Passing nullptr deletes TMP again when it had no value before the test.
    SetEnvironmentVariableW(L"TMP", hadTemp ? oldTemp : nullptr);

    // The restored plug-in holds the bytes of its set-aside copy, which shows it was renamed back
    // rather than written afresh.
    EXPECT_EQ("installed plug-in, set aside", ReadBytes(folder + L"Plugins\\Icons.dll"));
    EXPECT_FALSE(Exists(folder + L"Plugins\\Icons.dll.gm_old"));
    EXPECT_EQ("new viewer", ReadBytes(folder + L"glimmora32.exe"));
    EXPECT_FALSE(Exists(folder + L"glimmora32.exe.gm_old"));
    EXPECT_FALSE(Exists(folder + L"Languages\\Deutsch.dll.gm_part"));
    EXPECT_FALSE(Exists(folder + L"Languages\\Deutsch.dll"));
    EXPECT_TRUE(Exists(folder + L"Toolbars\\mine.png.gm_part"));
    EXPECT_TRUE(Exists(folder + L"gm_folders.dat.gm_part"));
    EXPECT_FALSE(Exists(folder + L"glimmora32.ini_temp"));
    // The plain copy and the one with a numeric suffix count as the setup's; the "-old" one does
    // not.
    EXPECT_FALSE(Exists(temp + L"glimmorag_x32.zip"));
    EXPECT_FALSE(Exists(temp + L"glimmorag_x32-3.zip"));
    EXPECT_TRUE(Exists(temp + L"glimmorag_x32-old.zip"));
}
}  // namespace
