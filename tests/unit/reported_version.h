// A version record as GetVersionExW fills it, for the tables of the tests.
#pragma once
#include <windows.h>

inline OSVERSIONINFOW ReportedVersion(DWORD platform, DWORD major, DWORD minor) {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwPlatformId = platform;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    return version;
}
