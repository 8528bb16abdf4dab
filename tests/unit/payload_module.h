// A copy of this test program with an archive added as resource "ZIP" 1974,
// loaded as data and made the application's resource module, so that the
// code that reads the setup's payload reads that archive.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "framework/win_app.h"

class PayloadModule {
public:
    // Builds the module in folder (with a final backslash); loaded() tells
    // whether that worked.
    PayloadModule(const std::wstring& folder, const std::string& archive) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring path = folder + L"resources.exe";
        if (!CopyFileW(self, path.c_str(), FALSE)) return;
        HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
        if (!update) return;
        if (!UpdateResourceW(update, L"ZIP", MAKEINTRESOURCEW(1974), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                             const_cast<char*>(archive.data()), static_cast<DWORD>(archive.size())) ||
            !EndUpdateResourceW(update, FALSE))
            return;
        m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        m_app.m_hInstance = m_module;
    }
    ~PayloadModule() {
        m_app.m_hInstance = nullptr;
        if (m_module) FreeLibrary(m_module);
    }
    PayloadModule(const PayloadModule&) = delete;
    PayloadModule& operator=(const PayloadModule&) = delete;

    bool loaded() const { return m_module != nullptr; }

private:
    CWinApp m_app;
    HMODULE m_module = nullptr;
};
