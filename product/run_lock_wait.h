// How long a setup or uninstaller waits for another one's run before it
// gives up with "another installation is in progress" (exit code 1618).
#pragma once
#include <windows.h>

// Two minutes: long enough for another run to finish, short enough that a
// deployment tool sees the code and tries again later instead of hanging.
constexpr DWORD kInstallRunLockWaitMs = 120000;

// The variable with which tests shorten the wait, in milliseconds.
constexpr const wchar_t kRunLockWaitVariable[] = L"GLIMMORA_RUN_LOCK_WAIT_MS";

// kInstallRunLockWaitMs, or the shorter wait that kRunLockWaitVariable in
// the process's own environment names (decimal digits only). It can only
// shorten the wait, never lengthen it: whoever sets it can at most make the
// run give up sooner, and only administrators can hold the lock.
DWORD InstallRunLockWaitMs();
