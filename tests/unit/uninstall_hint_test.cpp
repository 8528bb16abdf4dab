// The finish page's uninstall instruction for each Windows version.
#include <gtest/gtest.h>

#include <windows.h>

#include "common/load_string.h"
#include "reported_version.h"
#include "res/resource_ids.h"
#include "wizard/uninstall_hint.h"

namespace {
// Every record built here claims the NT platform. The 9x case further down changes the platform
// afterwards.
OSVERSIONINFOW Reported(DWORD major, DWORD minor) {
    return ReportedVersion(VER_PLATFORM_WIN32_NT, major, minor);
}

TEST(UninstallHint, NamesWhereWindowsListsProgramsWhereThereIsNoUninstallLink) {
    // 0 means no hint: the start-menu group's uninstall link is enough. Where 6.2 is reported, the
    // hint is shown even with the group. The system's own major version then picks the place: 10
    // gives Settings, while 6 or an unknown 0 gives the Control Panel.
    struct Case {
        const char* system;
        OSVERSIONINFOW reported;
        DWORD systemMajor;
        int withGroup;     // the run made the start-menu group
        int withoutGroup;  // it did not
    } cases[] = {
        // The group's uninstall link exists: the page keeps its own text.
        {"XP", Reported(5, 1), 5, 0, IDS_UNINSTALL_IN_SOFTWARE},
        {"2000", Reported(5, 0), 5, 0, IDS_UNINSTALL_IN_SOFTWARE},
        {"Vista", Reported(6, 0), 6, 0, IDS_UNINSTALL_IN_CONTROL_PANEL},
        {"7", Reported(6, 1), 6, 0, IDS_UNINSTALL_IN_CONTROL_PANEL},
        // Reported as 6.2 (no supported systems in the manifest): no link.
        {"8", Reported(6, 2), 6, IDS_UNINSTALL_IN_CONTROL_PANEL, IDS_UNINSTALL_IN_CONTROL_PANEL},
        {"8.1", Reported(6, 2), 6, IDS_UNINSTALL_IN_CONTROL_PANEL, IDS_UNINSTALL_IN_CONTROL_PANEL},
        {"10", Reported(6, 2), 10, IDS_UNINSTALL_IN_SETTINGS, IDS_UNINSTALL_IN_SETTINGS},
        {"11", Reported(6, 2), 10, IDS_UNINSTALL_IN_SETTINGS, IDS_UNINSTALL_IN_SETTINGS},
        {"own version unknown", Reported(6, 2), 0, IDS_UNINSTALL_IN_CONTROL_PANEL, IDS_UNINSTALL_IN_CONTROL_PANEL},
        // A system that reported its own version would get the link again.
        {"10 reporting 10.0", Reported(10, 0), 10, 0, IDS_UNINSTALL_IN_CONTROL_PANEL},
        {"8.1 reporting 6.3", Reported(6, 3), 6, 0, IDS_UNINSTALL_IN_CONTROL_PANEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(c.withGroup, UninstallHintStringId(c.reported, c.systemMajor, true));
        EXPECT_EQ(c.withoutGroup, UninstallHintStringId(c.reported, c.systemMajor, false));
    }
    // A 9x-platform record, 4.90, behaves like the early NT rows: no hint when the group was made,
    // and the Software text when it was not.
    OSVERSIONINFOW nine = Reported(4, 90);
    nine.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    EXPECT_EQ(0, UninstallHintStringId(nine, 4, true));
    EXPECT_EQ(IDS_UNINSTALL_IN_SOFTWARE, UninstallHintStringId(nine, 4, false));
}

TEST(UninstallHint, TheTextsNameThePlaceInGerman) {
    struct Case {
        int id;
        const wchar_t* text;
    } cases[] = {
        {IDS_UNINSTALL_IN_CONTROL_PANEL,
         L"Glimmora deinstallieren?\n\nGehen Sie zu \"Systemsteuerung->Programme und Features\" und "
         L"deinstallieren Sie \"Glimmora\"."},
        {IDS_UNINSTALL_IN_SETTINGS,
         L"Glimmora deinstallieren?\n\nGehen Sie zu \"Einstellungen->Apps\" und deinstallieren Sie "
         L"\"Glimmora\"."},
        {IDS_UNINSTALL_IN_SOFTWARE,
         L"Glimmora deinstallieren?\n\nGehen Sie zu \"Systemsteuerung->Software\" und deinstallieren Sie "
         L"\"Glimmora\"."},
    };
    for (const auto& c : cases) {
        wchar_t text[260] = {};
        // The strings come from the test executable's own resources, through
        // GetModuleHandleW(nullptr). The ids must therefore be built into the test binary, and
        // each text must fit in 260 characters.
        LoadResourceString(GetModuleHandleW(nullptr), c.id, text, 260);
        EXPECT_STREQ(c.text, text) << c.id;
    }
}

TEST(UninstallHint, TheSystemsOwnVersionIsReadBeyondWhatItReports) {
    OSVERSIONINFOW reported = {};
    // GetVersionExW fails unless the size field is set. The system's own major version must be at
    // least the reported one, since the reported version can be lower than the real one.
    reported.dwOSVersionInfoSize = sizeof(reported);
    ASSERT_TRUE(GetVersionExW(&reported));
    DWORD own = SystemMajorVersion();
    EXPECT_GE(own, reported.dwMajorVersion);
    EXPECT_GE(own, 5u);
}
}  // namespace
