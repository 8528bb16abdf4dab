// One run at a time on the machine, across processes and sessions: a mutex
// that each run holds while it works, which only administrators can make
// or hold.
//
// Where the system offers private namespaces (Windows Vista and later), the
// mutex lies in a private namespace of the lock's name whose boundary is
// the Administrators group: a process without the Administrators in its
// token can neither make that namespace nor open it, so it can neither make
// the mutex first nor hold it. Elsewhere (Windows XP, Wine) it is the global
// mutex "Global\<name>", made with permissions for SYSTEM and the
// Administrators only; there another user could make that name first, and
// the wait limit below bounds what that achieves.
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

// Holds the lock while it lives.
class RunLock {
public:
    // Takes the lock of that name (letters, digits, "." and "_"), waiting
    // at most maxWaitMs milliseconds for another run to release it (a run
    // that ended without releasing it, killed, counts as finished), while
    // the waiting thread's windows stay painted; with wait, until wait
    // gives up (the lock is then not held, and gaveUp() says so). When no
    // lock can be made at all, the run goes ahead without it.
    RunLock(const wchar_t* name, DWORD maxWaitMs, RunLockWait* wait = nullptr);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    bool held() const { return m_held; }
    bool gaveUp() const { return m_gaveUp; }
    // Another run held the lock for the whole wait; this one holds nothing.
    bool timedOut() const { return m_timedOut; }
    // The lock's mutex, for reading its permissions; null without one.
    HANDLE mutex() const { return m_mutex; }

private:
    void Open(const wchar_t* name);
    void Wait(DWORD maxWaitMs, RunLockWait* wait);

    HANDLE m_namespace = nullptr;
    HANDLE m_boundary = nullptr;
    HANDLE m_mutex = nullptr;
    bool m_held = false;
    bool m_gaveUp = false;
    bool m_timedOut = false;
};
