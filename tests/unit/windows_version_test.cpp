/*
 * Checks how reported Windows versions are classed. The 9x platform gets no class, whatever its
 * numbers. XP class means NT 5.1 or 5.2, "Vista or later" means NT major 6 and up, and "8 or
 * later" means NT 6.2 and up. IsReportedNt62 is true only for exactly NT 6.2, the version an
 * unmanifested program is told. A second test checks that the running system answers the query at
 * all.
 */
#include <gtest/gtest.h>

#include "reported_version.h"
#include "common/windows_version.h"

namespace {
TEST(WindowsVersion, ClassesOfTheReportedVersions) {
    struct Case {
        const char* name;
        DWORD platform, major, minor;
        bool isXp, isVistaOrLater, is8OrLater, isNt62;
    } cases[] = {
        {"Windows 98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, false, false, false, false},
        {"Windows 98 numbered like 6.2", VER_PLATFORM_WIN32_WINDOWS, 6, 2, false, false, false, false},
        {"Windows NT 4", VER_PLATFORM_WIN32_NT, 4, 0, false, false, false, false},
        {"Windows 2000", VER_PLATFORM_WIN32_NT, 5, 0, false, false, false, false},
        {"Windows XP", VER_PLATFORM_WIN32_NT, 5, 1, true, false, false, false},
        {"Server 2003 / XP x64", VER_PLATFORM_WIN32_NT, 5, 2, true, false, false, false},
        {"Vista", VER_PLATFORM_WIN32_NT, 6, 0, false, true, false, false},
        {"Windows 7", VER_PLATFORM_WIN32_NT, 6, 1, false, true, false, false},
        {"Windows 8 and later, unmanifested", VER_PLATFORM_WIN32_NT, 6, 2, false, true, true, true},
        {"Windows 8.1 when manifested", VER_PLATFORM_WIN32_NT, 6, 3, false, true, true, false},
        {"Windows 10 when manifested", VER_PLATFORM_WIN32_NT, 10, 0, false, true, true, false},
    };
    // IsVersion8OrLater and the class's is8OrLater flag must agree for every row, so the two tests
    // cannot drift apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OSVERSIONINFOW version = ReportedVersion(c.platform, c.major, c.minor);
        ShellOsClass osClass = ClassifyVersion(version);
        EXPECT_EQ(c.isXp, osClass.isXp);
        EXPECT_EQ(c.isVistaOrLater, osClass.isVistaOrLater);
        EXPECT_EQ(c.is8OrLater, IsVersion8OrLater(version));
        EXPECT_EQ(c.is8OrLater, osClass.is8OrLater);
        EXPECT_EQ(c.isNt62, IsReportedNt62(version));
    }
}

// GetVersionExW answers only when the size field is right; a wrong size
// would leave every field zero and classify every system as Windows 9x.
TEST(WindowsVersion, TheSystemAnswersTheVersionQuery) {
    OSVERSIONINFOW reported = ReportedWindowsVersion();
    EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_NT), reported.dwPlatformId);
    // Major version 5 or more on NT: no supported system reports less.
    EXPECT_GE(reported.dwMajorVersion, 5u);
}
}  // namespace
