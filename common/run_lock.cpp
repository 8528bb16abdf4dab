#include "common/run_lock.h"

namespace {
// Dispatches what is queued for the thread; false once a WM_QUIT came,
// which is posted again for the thread's own loop.
bool PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}
}  // namespace

RunLock::RunLock(const wchar_t* mutexName) : m_mutex(CreateMutexW(nullptr, FALSE, mutexName)) {
    if (!m_mutex) return;
    bool pumping = true;
    for (;;) {
        DWORD result = pumping ? MsgWaitForMultipleObjects(1, &m_mutex, FALSE, INFINITE, QS_ALLINPUT)
                               : WaitForSingleObject(m_mutex, INFINITE);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0) {
            m_held = true;
            return;
        }
        if (!pumping || result != WAIT_OBJECT_0 + 1) return;  // the wait itself failed
        pumping = PumpMessages();
    }
}

RunLock::~RunLock() {
    if (m_held) ReleaseMutex(m_mutex);
    if (m_mutex) CloseHandle(m_mutex);
}
