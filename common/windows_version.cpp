/*
 * Reads the version GetVersionExW reports and turns it into the flags the shell integration uses.
 * The classifying functions take a version value, so any numbers can be checked with them, and the
 * parameterless ones apply them to the reported version.
 */
#include "common/windows_version.h"

// The size field GetVersionExW expects for the wide structure.
static_assert(sizeof(OSVERSIONINFOW) == 276, "OSVERSIONINFOW layout");

OSVERSIONINFOW ReportedWindowsVersion() {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExW(&version)) {
        // Cleared again because a failed call may have written part of the structure. A zero
        // version sets no flag.
        version = OSVERSIONINFOW{};
        version.dwOSVersionInfoSize = sizeof(version);
    }
    return version;
}

ShellOsClass ClassifyVersion(const OSVERSIONINFOW& version) {
    ShellOsClass osClass = {};
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) return osClass;
    // 5.1 and 5.2 count as XP and 5.0 does not; a reported 10.0 sets both later flags.
    osClass.isXp = version.dwMajorVersion == 5 && version.dwMinorVersion >= 1;
    osClass.isVistaOrLater = version.dwMajorVersion >= 6;
    osClass.is8OrLater = IsVersion8OrLater(version);
    return osClass;
}

ShellOsClass ClassifyWindowsVersion() { return ClassifyVersion(ReportedWindowsVersion()); }

bool IsVersion8OrLater(const OSVERSIONINFOW& version) {
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
    // Compared as a version pair: a system that reports 10.0 is later than 6.2.
    return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
}

bool IsWindows8OrLater() { return IsVersion8OrLater(ReportedWindowsVersion()); }

bool IsReportedNt62(const OSVERSIONINFOW& version) {
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 6 &&
           version.dwMinorVersion == 2;
}
