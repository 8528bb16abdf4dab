// The wizard's choices: where they start, and the installation request that
// is built from them alone.
#include <gtest/gtest.h>

#include <windows.h>

#include "registry_sandbox.h"
#include "wizard/wizard_choices.h"

namespace {
TEST(WizardChoices, StartWithEveryShortcutNoFileTypeAndTheSuggestedSettingsFolder) {
    RegistrySandbox sandbox;
    ASSERT_TRUE(sandbox.active());
    for (bool vista : {false, true}) {
        // The vista flag only changes whether settings go to the application-data folder. Every
        // other start value is the same for both.
        SCOPED_TRACE(vista);
        WizardChoices choices;
        // The non-zero fill shows any field that SetInitialChoices leaves untouched.
        memset(&choices, 0x55, sizeof(choices));
        SetInitialChoices(&choices, vista);
        EXPECT_EQ(1, choices.DesktopShortcut);
        EXPECT_EQ(1, choices.ThumbnailsShortcut);
        EXPECT_EQ(1, choices.StartMenuGroup);
        EXPECT_EQ(0, choices.AllUsers);
        EXPECT_EQ(0, choices.WriteAssociations);
        EXPECT_EQ(0, choices.AssocAllUsers);
        for (int row : choices.Rows) ASSERT_EQ(0, row);
        EXPECT_EQ(vista ? 1 : 0, choices.SettingsInAppData);
        // No program-files folder in the empty registry: the fixed default.
        EXPECT_STREQ(L"C:\\Glimmora\\", choices.TargetFolder);
    }
    // An earlier installation's folder comes first.
    TestKey command(L"SOFTWARE\\Classes\\Glimmora\\shell\\open\\command");
    // The folder comes from the quoted program path of the open command, ends in a backslash, and
    // overrides the default.
    command.SetString(nullptr, L"\"D:\\Tools\\Glimmora\\glimmora32.exe\" \"%1\"");
    WizardChoices choices;
    SetInitialChoices(&choices, true);
    EXPECT_STREQ(L"D:\\Tools\\Glimmora\\", choices.TargetFolder);
}

TEST(WizardChoices, TheRequestComesFromTheChoicesAlone) {
    struct Case {
        const char* name;
        int writeAssociations;
        bool rowsChosen;
        int settingsInAppData;
        int associate;
        const wchar_t* iniFolder;
    } cases[] = {
        {"rows chosen, list on", 1, true, 1, 1, L"%APPDATA%\\Glimmora"},
        {"rows chosen, list off", 0, true, 0, 0, L""},
        {"no row, list on", 1, false, 0, 0, L""},
    };
    // The target folder is trimmed of surrounding spaces in the request. Associate is 1 only when
    // the list is on and a row is chosen. Rows are copied only then; otherwise all are 0. A
    // settingsInAppData of 1 gives the "%APPDATA%" folder, and 0 gives an empty IniFolder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardChoices choices = {};
        lstrcpyW(choices.TargetFolder, L"  C:\\Glimmora Test  ");
        choices.DesktopShortcut = 1;
        choices.StartMenuGroup = 0;
        choices.ThumbnailsShortcut = 1;
        choices.AllUsers = 1;
        choices.AssocAllUsers = 1;
        choices.WriteAssociations = c.writeAssociations;
        choices.SettingsInAppData = c.settingsInAppData;
        if (c.rowsChosen) choices.Rows[0] = choices.Rows[2] = choices.Rows[30] = 1;
        ChoicesRequestBuffers buffers;
        InstallRequest request;
        BuildChoicesRequest(&choices, &buffers, &request);
        EXPECT_STREQ(L"C:\\Glimmora Test", request.TargetFolder);
        EXPECT_STREQ(c.iniFolder, request.IniFolder);
        EXPECT_EQ(1, request.Shell.DesktopShortcut);
        EXPECT_EQ(0, request.Shell.StartMenuGroup);
        EXPECT_EQ(1, request.Shell.ThumbnailsShortcut);
        EXPECT_EQ(1, request.Shell.AllUsers);
        EXPECT_EQ(1, request.Shell.AssocAllUsers);
        EXPECT_EQ(c.associate, request.Shell.Associate);
        // The check covers every row, so any extra or missing row fails and the loop stops at the
        // first wrong one.
        for (int row = 0; row < AssocSelectionSize; ++row) {
            bool chosen = c.associate && (row == 0 || row == 2 || row == 30);
            ASSERT_EQ(chosen ? 1 : 0, request.Shell.Associations[row]) << row;
        }
        // The folder as typed stays in the choices.
        EXPECT_STREQ(L"  C:\\Glimmora Test  ", choices.TargetFolder);
    }
}
}  // namespace
