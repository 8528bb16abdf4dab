// A fresh folder below the temporary folder, removed with its content when
// the test ends.
#pragma once
#include <windows.h>

#include <string>

class TempFolder {
public:
    // GetTempFileNameW with a unique number of 0 creates an empty file under a new name. Deleting
    // that file and making a folder of the same name gives a folder that nothing else uses.
    TempFolder() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        wchar_t name[MAX_PATH] = {};
        GetTempFileNameW(temp, L"gmt", 0, name);
        DeleteFileW(name);
        CreateDirectoryW(name, nullptr);
        path_ = std::wstring(name) + L"\\";
    }
    ~TempFolder() {
        SetCurrentDirectoryW(L"C:\\");
        RemoveTree(path_.substr(0, path_.size() - 1));
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a final backslash.
    const std::wstring& path() const { return path_; }

private:
    // Removes depth first: each subfolder is emptied by recursion and each file is set to normal
    // attributes, so a read-only file can still be deleted. The folder itself goes last. Every
    // failure is ignored.
    static void RemoveTree(const std::wstring& dir) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                std::wstring full = dir + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(full);
                } else {
                    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(dir.c_str());
    }
    std::wstring path_;
};
