// The process's current directory, remembered and put back when the owner
// goes, unless the new directory is to stay (Keep).
#pragma once
#include <windows.h>

class CurrentDirectoryKeeper {
public:
    CurrentDirectoryKeeper() {
        DWORD need = GetCurrentDirectoryW(0, nullptr);
        if (need == 0) return;
        m_dir = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, need * sizeof(wchar_t)));
        if (m_dir && GetCurrentDirectoryW(need, m_dir) >= need) Free();
    }
    ~CurrentDirectoryKeeper() {
        if (m_dir) SetCurrentDirectoryW(m_dir);
        Free();
    }
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
    CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

    // The current directory as it is now stays after the owner goes.
    void Keep() { Free(); }

private:
    void Free() {
        if (m_dir) HeapFree(GetProcessHeap(), 0, m_dir);
        m_dir = nullptr;
    }
    wchar_t* m_dir = nullptr;
};
