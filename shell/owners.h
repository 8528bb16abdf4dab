// Small owners for the handles of the shell integration: each releases what
// it holds on every path, so early returns need no clean-up code.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <shtypes.h>

// An open registry key, closed when the owner goes.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY get() const { return key_; }
    HKEY* receive() {
        Close();
        return &key_;
    }
    explicit operator bool() const { return key_ != nullptr; }

private:
    void Close() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY key_ = nullptr;
};

// A COM interface pointer, released when the owner goes.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Release(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    void** receive() {
        Release();
        return reinterpret_cast<void**>(&pointer_);
    }
    explicit operator bool() const { return pointer_ != nullptr; }
    void Release() {
        if (pointer_) pointer_->Release();
        pointer_ = nullptr;
    }

private:
    T* pointer_ = nullptr;
};

// COM initialised on this thread for the owner's lifetime; uninitialised
// only when the initialisation counted (S_OK or S_FALSE).
class ComScope {
public:
    ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        if (initialised_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

// An item-id list from the shell, freed with CoTaskMemFree.
class ItemIdList {
public:
    ItemIdList() = default;
    ~ItemIdList() { CoTaskMemFree(list_); }
    ItemIdList(const ItemIdList&) = delete;
    ItemIdList& operator=(const ItemIdList&) = delete;

    PCIDLIST_ABSOLUTE get() const { return list_; }
    PIDLIST_ABSOLUTE* receive() {
        CoTaskMemFree(list_);
        list_ = nullptr;
        return &list_;
    }

private:
    PIDLIST_ABSOLUTE list_ = nullptr;
};
