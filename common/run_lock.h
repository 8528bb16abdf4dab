// One run at a time on the machine, across processes: a named mutex that
// each run holds while it works.
#pragma once
#include <windows.h>

// Holds the named mutex mutexName while it lives. Waits until no other
// run holds it (a run that ended without releasing it, killed, counts as
// finished), while the waiting thread's windows stay painted. When the
// mutex cannot be made at all, the run goes ahead without it.
class RunLock {
public:
    explicit RunLock(const wchar_t* mutexName);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    bool held() const { return m_held; }

private:
    HANDLE m_mutex;
    bool m_held = false;
};
