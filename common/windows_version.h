// The Windows version as this program sees it. Its manifest names no
// supported systems, so Windows 8 and every later release report 6.2.
#pragma once
#include <windows.h>

// What the shell integration needs to know about the system, decided once
// per installation run and handed on as one value.
struct ShellOsClass {
    bool isXp;            // NT 5.1 or 5.2: Windows XP, Server 2003
    bool isVistaOrLater;  // NT 6.0 and later
    bool is8OrLater;      // NT 6.2 and later: Windows 8 and every later release
};

// The version that GetVersionExW reports; all fields zero when it fails.
OSVERSIONINFOW ReportedWindowsVersion();

// Classifies a reported version; both flags false for Windows 2000 and 9x.
ShellOsClass ClassifyVersion(const OSVERSIONINFOW& version);
ShellOsClass ClassifyWindowsVersion();

// NT 6.2 or any later version.
bool IsVersion8OrLater(const OSVERSIONINFOW& version);
bool IsWindows8OrLater();

// Exactly NT 6.2: what Windows 8 and every later release report to this
// program.
bool IsReportedNt62(const OSVERSIONINFOW& version);
