/*
 * Builds and starts a command line that opens a URL with the program registered for ".htm"
 * documents. BuildHtmFallbackCommand reads the document class named by ".htm" under
 * HKEY_CLASSES_ROOT, then that class's open command, and passes it to BuildUrlCommandLine, which
 * cuts it at its placeholder and appends the URL. StartHtmBrowser converts the result to the
 * thread's ANSI code page and runs it with WinExec.
 */
#include "controls/htm_browser.h"

#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/registry.h"
#include "product/registry_names.h"

namespace {
const wchar_t kHtmKey[] = L".htm";
const wchar_t kQuotedPlaceholder[] = L"\"%1\"";
const wchar_t kPlaceholder[] = L"%1";
}  // namespace

int BuildUrlCommandLine(const wchar_t* registeredCommand, const wchar_t* url, wchar_t* out,
                        size_t outChars) {
    if (!out || outChars == 0) return 0;
    out[0] = L'\0';
    const wchar_t* cut = wcsstr(registeredCommand, kQuotedPlaceholder);
    if (!cut) cut = wcsstr(registeredCommand, kPlaceholder);
    // With no placeholder at all, the whole registered command is kept and the URL follows it.
    size_t keep = cut ? static_cast<size_t>(cut - registeredCommand) : wcslen(registeredCommand);
    if (FAILED(StringCchCopyNW(out, outChars, registeredCommand, keep)) ||
        FAILED(StringCchCatW(out, outChars, L" ")) || FAILED(StringCchCatW(out, outChars, url))) {
        out[0] = L'\0';
        return 0;
    }
    return 1;
}

int BuildHtmFallbackCommand(const wchar_t* url, wchar_t* out) {
    out[0] = L'\0';
    wchar_t documentClass[kRegistryTextChars];
    if (!ReadRegistryString(HKEY_CLASSES_ROOT, kHtmKey, nullptr, documentClass, kRegistryTextChars)) return 0;
    wchar_t commandKey[kRegistryTextChars];
    if (!documentClass[0] ||
        FAILED(StringCchPrintfW(commandKey, kRegistryTextChars, L"%s\\%s", documentClass, kOpenCommandSubKey)))
        return 0;
    wchar_t registered[kRegistryTextChars];
    if (!ReadRegistryString(HKEY_CLASSES_ROOT, commandKey, nullptr, registered, kRegistryTextChars)) return 0;
    // The limit is kFallbackCommandChars, the size out is documented to have.
    return BuildUrlCommandLine(registered, url, out, kFallbackCommandChars);
}

bool StartHtmBrowser(const wchar_t* url, int showCommand, int* result) {
    wchar_t command[kFallbackCommandChars] = {};
    if (!BuildHtmFallbackCommand(url, command)) return false;
    char ansi[kFallbackCommandChars * 2] = {};
    // Two bytes per wide character leave room for double-byte code pages.
    if (!WideCharToMultiByte(CP_THREAD_ACP, 0, command, -1, ansi, sizeof(ansi), nullptr, nullptr)) return false;
    *result = static_cast<int>(WinExec(ansi, static_cast<UINT>(showCommand)));
    return true;
}
