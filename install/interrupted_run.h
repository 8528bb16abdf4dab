// What a setup run that was ended in its file phase (killed, power lost)
// leaves behind, dealt with in one place: where a setup run begins and where
// the uninstaller begins, both under the run lock (install/run_lock.h).
#pragma once

// For the installation in folder (ending in a backslash): a member's file
// that waits under its set-aside name goes back where the member is
// missing, and is removed otherwise; staged files of members, the settings
// conversion's temporary file (install/settings_leftovers.h) and the
// archive's copies in the temporary folder are removed.
void RecoverInterruptedRun(const wchar_t* folder);
