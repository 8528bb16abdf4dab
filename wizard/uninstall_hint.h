// The finish page's uninstall instruction, true on every system: where the
// start-menu group has no uninstall link, it names the place where Windows
// lists the installed programs.
#pragma once
#include <windows.h>

// The string id of the instruction for a system that reports the version
// reported and whose own major version is systemMajorVersion, after a run
// that made the start-menu group (groupMade) or not; 0 keeps the page's own
// text, which points at the group's uninstall link. The link is left out
// where the system reports NT 6.2 (Windows 8 and every later release), and
// there is none without the group. Windows 10 and later list programs
// under the settings' "Apps"; Windows Vista to 8.1 in the control panel's
// "Programme und Features", earlier systems in its "Software".
int UninstallHintStringId(const OSVERSIONINFOW& reported, DWORD systemMajorVersion, bool groupMade);

// The major version of the running system itself, which the version
// reported to this program (6.2 from Windows 8 on) does not tell; 0 when it
// cannot be read.
DWORD SystemMajorVersion();
