// Starting a program or opening an address as the signed-in user rather
// than with the setup's administrator rights: through the desktop shell's
// own process, which runs with the user's ordinary rights.
#pragma once

// Asks the desktop shell's process to open file (a program's path or an
// address) with the verb "open", no parameters, in folder (null: the
// shell's choice) and the show command. False, with nothing started, where
// the system offers no such way (no desktop shell running, a system
// without its automation objects); the caller then starts it itself.
bool OpenThroughDesktopShell(const wchar_t* file, const wchar_t* folder, int showCommand);
