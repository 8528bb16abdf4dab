// Reads a shortcut file back through the shell's link object, for tests.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

// What a shortcut file holds, as the shell's link object reports it; loaded stays false when the
// object cannot be made or the file cannot be loaded, and then every other field keeps its
// default: empty texts, iconIndex -1 and hotKey 0.
struct LinkFields {
    bool loaded = false;
    std::wstring target;
    std::wstring arguments;
    std::wstring iconFile;
    int iconIndex = -1;
    std::wstring description;
    std::wstring workingFolder;
    WORD hotKey = 0;
};

// Loads the link at path; COM must be initialised on the calling thread.
inline LinkFields ReadLinkFields(const wchar_t* path) {
    LinkFields fields;
    IShellLinkW* link = nullptr;
    // When this fails, for example because COM is not initialised on this thread, the default
    // fields are returned.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return fields;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path, STGM_READ))) {
            fields.loaded = true;
            wchar_t text[1024] = {};
            // SLGP_RAWPATH asks for the target as stored, without expanding environment variables.
            if (SUCCEEDED(link->GetPath(text, 1024, nullptr, SLGP_RAWPATH))) fields.target = text;
            // The buffer is emptied before each getter, so a getter that succeeds without writing
            // does not hand on the previous field's text.
            text[0] = L'\0';
            if (SUCCEEDED(link->GetArguments(text, 1024))) fields.arguments = text;
            text[0] = L'\0';
            int index = -1;
            if (SUCCEEDED(link->GetIconLocation(text, 1024, &index))) {
                fields.iconFile = text;
                fields.iconIndex = index;
            }
            text[0] = L'\0';
            if (SUCCEEDED(link->GetDescription(text, 1024))) fields.description = text;
            text[0] = L'\0';
            if (SUCCEEDED(link->GetWorkingDirectory(text, 1024))) fields.workingFolder = text;
            // Its result is not checked; hotKey starts at 0, and 0 also means the link has no hot
            // key.
            link->GetHotkey(&fields.hotKey);
        }
        file->Release();
    }
    link->Release();
    return fields;
}
