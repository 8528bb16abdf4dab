// One run at a time on the machine, across processes: a named mutex that
// each run holds while it works.
#pragma once
#include <windows.h>

// What the waiting thread decides while another run holds the lock.
class RunLockWait {
public:
    // Called after the messages that arrived for the thread have been
    // dispatched; false gives the wait up.
    virtual bool KeepWaiting() = 0;

protected:
    ~RunLockWait() = default;
};

// Holds the named mutex mutexName while it lives. Waits until no other
// run holds it (a run that ended without releasing it, killed, counts as
// finished), while the waiting thread's windows stay painted; with wait,
// until wait gives up (the lock is then not held, and gaveUp() says so).
// When the mutex cannot be made at all, the run goes ahead without it.
class RunLock {
public:
    explicit RunLock(const wchar_t* mutexName, RunLockWait* wait = nullptr);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    bool held() const { return m_held; }
    bool gaveUp() const { return m_gaveUp; }

private:
    HANDLE m_mutex;
    bool m_held = false;
    bool m_gaveUp = false;
};
