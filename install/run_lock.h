// One installation run at a time on the machine: the runs of two setups
// would share the temporary file's name and the target folder.
#pragma once
#include <windows.h>

// The named mutex that every installation run holds.
constexpr const wchar_t kInstallRunMutexName[] = L"Global\\Glimmora32.SetupInstallRun";

// What the waiting thread decides while another setup's run holds the lock.
class RunLockWait {
public:
    // Called after the messages that arrived for the thread have been
    // dispatched; false gives the wait up.
    virtual bool KeepWaiting() = 0;

protected:
    ~RunLockWait() = default;
};

// Holds kInstallRunMutexName while it lives. Waits until no other setup's
// run holds it (a run that ended without releasing it, killed, counts as
// finished), while the waiting thread's windows stay painted; with wait,
// until wait gives up (the lock is then not held, and gaveUp() says so).
// When the mutex cannot be made at all, the run goes ahead without it.
class InstallRunLock {
public:
    explicit InstallRunLock(RunLockWait* wait = nullptr);
    ~InstallRunLock();
    InstallRunLock(const InstallRunLock&) = delete;
    InstallRunLock& operator=(const InstallRunLock&) = delete;

    bool held() const { return m_held; }
    bool gaveUp() const { return m_gaveUp; }

private:
    HANDLE m_mutex;
    bool m_held = false;
    bool m_gaveUp = false;
};
