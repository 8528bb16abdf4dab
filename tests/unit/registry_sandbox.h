// Redirects HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT of
// this process into a throwaway key (HKCU\Software\GlimmoraUnitSandbox\<pid>)
// for the lifetime of the object, so that code writing fixed machine-wide
// paths can be run and read back without touching the prefix's own keys.
// Tests run in parallel processes; each has its own sandbox.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

class RegistrySandbox {
public:
    RegistrySandbox() {
        root_ = L"Software\\GlimmoraUnitSandbox\\" + std::to_wstring(GetCurrentProcessId());
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());  // leftovers of a crashed run
        if (RegCreateKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &base_, nullptr) != ERROR_SUCCESS)
            base_ = nullptr;
        Redirect(HKEY_LOCAL_MACHINE, L"HKLM", &machine_);
        Redirect(HKEY_CURRENT_USER, L"HKCU", &user_);
        Redirect(HKEY_CLASSES_ROOT, L"HKCR", &classes_);
    }
    ~RegistrySandbox() {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        for (HKEY key : {machine_, user_, classes_, base_})
            if (key) RegCloseKey(key);
        RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
    }
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    bool active() const { return machine_ && user_ && classes_; }

    // Keys below a key (one level).
    static std::vector<std::wstring> SubKeys(HKEY root, const wchar_t* subKey) {
        return Names(root, subKey, [](HKEY key, DWORD i, wchar_t* name, DWORD* length) {
            return RegEnumKeyExW(key, i, name, length, nullptr, nullptr, nullptr, nullptr);
        });
    }

    // Value names of a key ("" for the default value).
    static std::set<std::wstring> ValueNames(HKEY root, const wchar_t* subKey) {
        auto names = Names(root, subKey, [](HKEY key, DWORD i, wchar_t* name, DWORD* length) {
            return RegEnumValueW(key, i, name, length, nullptr, nullptr, nullptr, nullptr);
        });
        return std::set<std::wstring>(names.begin(), names.end());
    }

    static bool KeyExists(HKEY root, const wchar_t* subKey) {
        HKEY key;
        if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    // The stored bytes and type of a value; false when it is missing.
    static bool Raw(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD* type,
                    std::vector<BYTE>* data) {
        HKEY key;
        if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        DWORD bytes = 0;
        bool found = RegQueryValueExW(key, name, nullptr, type, nullptr, &bytes) == ERROR_SUCCESS;
        if (found) {
            data->assign(bytes, 0);
            found = RegQueryValueExW(key, name, nullptr, type, data->data(), &bytes) == ERROR_SUCCESS;
            data->resize(bytes);
        }
        RegCloseKey(key);
        return found;
    }

    // A REG_SZ value; "<missing>" when absent, "<type N>" for other types,
    // "<unterminated>" when the stored bytes lack their terminating null.
    static std::wstring String(HKEY root, const wchar_t* subKey, const wchar_t* name = nullptr) {
        HKEY key;
        if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<missing>";
        DWORD type = 0;
        DWORD bytes = 0;
        LONG status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
        std::wstring text;
        if (status != ERROR_SUCCESS) {
            text = L"<missing>";
        } else if (type != REG_SZ) {
            text = L"<type " + std::to_wstring(type) + L">";
        } else {
            std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &bytes);
            size_t chars = bytes / sizeof(wchar_t);
            if (chars == 0 || data[chars - 1] != L'\0') text = L"<unterminated>";
            else text.assign(data.data(), chars - 1);
        }
        RegCloseKey(key);
        return text;
    }

private:
    template <typename Enumerate>
    static std::vector<std::wstring> Names(HKEY root, const wchar_t* subKey, Enumerate enumerate) {
        std::vector<std::wstring> names;
        HKEY key;
        if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (enumerate(key, i, name, &length) != ERROR_SUCCESS) break;
            names.push_back(name);
        }
        RegCloseKey(key);
        return names;
    }

    void Redirect(HKEY predefined, const wchar_t* name, HKEY* target) {
        *target = nullptr;
        if (!base_) return;
        if (RegCreateKeyExW(base_, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            target, nullptr) != ERROR_SUCCESS) {
            *target = nullptr;
            return;
        }
        if (RegOverridePredefKey(predefined, *target) != ERROR_SUCCESS) {
            RegCloseKey(*target);
            *target = nullptr;
        }
    }

    std::wstring root_;
    HKEY base_ = nullptr;  // the real sandbox key, opened before any redirection
    HKEY machine_ = nullptr;
    HKEY user_ = nullptr;
    HKEY classes_ = nullptr;
};

// A key that a test creates (in the sandbox) to set up a case.
class TestKey {
public:
    explicit TestKey(const wchar_t* subKey, HKEY root = HKEY_LOCAL_MACHINE) {
        if (RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) !=
            ERROR_SUCCESS)
            key_ = nullptr;
        EXPECT_TRUE(key_ != nullptr);
    }
    ~TestKey() {
        if (key_) RegCloseKey(key_);
    }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    void SetString(const wchar_t* name, const wchar_t* text) {
        RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }

private:
    HKEY key_ = nullptr;
};
