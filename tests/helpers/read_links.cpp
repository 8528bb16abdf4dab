// Loads every shortcut file of the folders given on the command line through
// the shell's link object and writes what it finds, one UTF-8 line per link,
// to the output file (the first argument):
//   file name TAB target TAB arguments TAB icon file TAB icon index TAB
//   description TAB working folder TAB hot key
// A link that cannot be loaded gives its name and "<unreadable>".
#include <stdio.h>
#include <windows.h>
#include <objbase.h>

#include <string>

#include "link_fields.h"

namespace {
std::string Utf8(const std::wstring& text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return std::string();
    std::string out(bytes - 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], bytes, nullptr, nullptr);
    return out;
}

void DumpFolder(FILE* out, const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        LinkFields link = ReadLinkFields((folder + L"\\" + name).c_str());
        std::wstring line = name + L"\t";
        if (!link.loaded) {
            line += L"<unreadable>";
        } else {
            line += link.target + L"\t" + link.arguments + L"\t" + link.iconFile + L"\t" +
                    std::to_wstring(link.iconIndex) + L"\t" + link.description + L"\t" +
                    link.workingFolder + L"\t" + std::to_wstring(link.hotKey);
        }
        fprintf(out, "%s\n", Utf8(line).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    FILE* out = _wfopen(argv[1], L"wb");
    if (!out) return 3;
    CoInitialize(nullptr);
    for (int i = 2; i < argc; ++i) DumpFolder(out, argv[i]);
    CoUninitialize();
    fclose(out);
    return 0;
}
