// Single owners of handles, keys, interfaces and heap blocks: each releases
// what it holds when it goes out of scope, so that early returns free
// everything on every path.
#pragma once
#include <stdio.h>
#include <windows.h>
#include <objbase.h>
#include <shtypes.h>

// A block from the process heap.
class HeapBlock {
public:
    explicit HeapBlock(size_t bytes, DWORD flags = 0)
        : m_data(bytes ? HeapAlloc(GetProcessHeap(), flags, bytes) : nullptr) {}
    ~HeapBlock() {
        if (m_data) HeapFree(GetProcessHeap(), 0, m_data);
    }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;

    void* get() const { return m_data; }
    template <typename T>
    T* as() const { return static_cast<T*>(m_data); }

private:
    void* m_data;
};

// A library loaded at run time.
class ScopedLibrary {
public:
    explicit ScopedLibrary(HMODULE module) : m_module(module) {}
    ~ScopedLibrary() {
        if (m_module) FreeLibrary(m_module);
    }
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;

    HMODULE get() const { return m_module; }
    // The exported function of that name, cast to the caller's type.
    template <typename Fn>
    Fn Find(const char* name) const {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

private:
    HMODULE m_module;
};

// A file of the run-time library. Close() reports whether everything written
// reached the file.
class ScopedFile {
public:
    explicit ScopedFile(FILE* file) : m_file(file) {}
    ~ScopedFile() { Close(); }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

    FILE* get() const { return m_file; }
    bool Close() {
        if (!m_file) return true;
        bool ok = fclose(m_file) == 0;
        m_file = nullptr;
        return ok;
    }

private:
    FILE* m_file;
};

// A kernel handle from CreateFileW and its kin.
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
    ~ScopedHandle() { Close(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle && m_handle != INVALID_HANDLE_VALUE; }
    // Hands the handle over to the caller, who closes it.
    HANDLE Release() {
        HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    // Closes the handle now; false when the system reports a failure.
    bool Close() {
        if (!valid()) return true;
        bool ok = CloseHandle(m_handle) != 0;
        m_handle = nullptr;
        return ok;
    }

private:
    HANDLE m_handle;
};

// An open registry key, closed when the owner goes.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY get() const { return m_key; }
    HKEY* receive() {
        Close();
        return &m_key;
    }
    explicit operator bool() const { return m_key != nullptr; }

private:
    void Close() {
        if (m_key) RegCloseKey(m_key);
        m_key = nullptr;
    }
    HKEY m_key = nullptr;
};

// A COM interface pointer, released when the owner goes.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Release(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    void** receive() {
        Release();
        return reinterpret_cast<void**>(&m_pointer);
    }
    explicit operator bool() const { return m_pointer != nullptr; }
    void Release() {
        if (m_pointer) m_pointer->Release();
        m_pointer = nullptr;
    }

private:
    T* m_pointer = nullptr;
};

// COM initialised on this thread for the owner's lifetime; uninitialised
// only when the initialisation counted (S_OK or S_FALSE).
class ComScope {
public:
    ComScope() : m_initialised(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        if (m_initialised) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_initialised;
};

// An item-id list from the shell, freed with CoTaskMemFree.
class ItemIdList {
public:
    ItemIdList() = default;
    ~ItemIdList() { CoTaskMemFree(m_list); }
    ItemIdList(const ItemIdList&) = delete;
    ItemIdList& operator=(const ItemIdList&) = delete;

    PCIDLIST_ABSOLUTE get() const { return m_list; }
    PIDLIST_ABSOLUTE* receive() {
        CoTaskMemFree(m_list);
        m_list = nullptr;
        return &m_list;
    }

private:
    PIDLIST_ABSOLUTE m_list = nullptr;
};
