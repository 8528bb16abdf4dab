// One installation run at a time on the machine: the runs of two setups
// would share the temporary file's name and the target folder.
#pragma once
#include <windows.h>

// The named mutex that every installation run holds.
constexpr const wchar_t kInstallRunMutexName[] = L"Global\\Glimmora32.SetupInstallRun";

// Holds kInstallRunMutexName while it lives. Waits until no other setup's
// run holds it (a run that ended without releasing it, killed, counts as
// finished), while the waiting thread's windows stay painted. When the
// mutex cannot be made at all, the run goes ahead without it.
class InstallRunLock {
public:
    InstallRunLock();
    ~InstallRunLock();
    InstallRunLock(const InstallRunLock&) = delete;
    InstallRunLock& operator=(const InstallRunLock&) = delete;

    bool held() const { return m_held; }

private:
    HANDLE m_mutex;
    bool m_held = false;
};
