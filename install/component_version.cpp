/*
 * Reads version information from an installed component and decides whether its icons plugin is
 * kept. ReadComponentVersion loads version.dll from the system directory, formats a short version
 * text and reads the company name. VersionTextToNumber turns such text into an integer, one
 * thousandth per unit, rounded in single precision. ShouldKeepIconsPlugin compares the installed
 * file with the payload's version, reference size and publisher.
 */
#include "install/component_version.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>
#include <strsafe.h>

#include "common/file_io.h"
#include "common/owners.h"
#include "common/path_text.h"
#include "common/system_library.h"
#include "product/product.h"

namespace {
const wchar_t kVersionLibrary[] = L"version.dll";
const wchar_t kCompanyNameQuery[] = L"\\StringFileInfo\\040904E4\\CompanyName";
// WideCharToMultiByte fails on longer converted text, and the number is then 0.
constexpr size_t kAnsiVersionBytes = 260;

typedef DWORD(WINAPI* GetFileVersionInfoSizeWFn)(LPCWSTR, LPDWORD);
typedef BOOL(WINAPI* GetFileVersionInfoWFn)(LPCWSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* VerQueryValueWFn)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of text: white space, an
// optional sign, digits with one "." and an optional exponent. The exponent
// counts only when digits follow it. 0 when no digit is found.
size_t DecimalNumberLength(const char* text) {
    size_t i = 0;
    while (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')) ++i;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (IsDigit(text[i])) ++i, ++digits;
    if (text[i] == '.') {
        ++i;
        while (IsDigit(text[i])) ++i, ++digits;
    }
    // With no digit, not even a lone sign or "." counts, so "+." gives 0.
    if (digits == 0) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t e = i + 1;
        if (text[e] == '+' || text[e] == '-') ++e;
        // An exponent without digits is left out: "3e" has length 1 and reads as 3.
        if (IsDigit(text[e])) {
            while (IsDigit(text[e])) ++e;
            i = e;
        }
    }
    return i;
}
}  // namespace

int VersionTextToNumber(const wchar_t* text) {
    char ansi[kAnsiVersionBytes] = {};
    if (!text || !WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, kAnsiVersionBytes, nullptr, nullptr))
        return 0;
    size_t length = DecimalNumberLength(ansi);
    // Text with no number, such as "abc", gives 0.
    if (length == 0) return 0;
    // Cuts off what follows the number; "1.25abc" becomes "1.25", giving 1250.
    ansi[length] = '\0';
    // Stored on the way so that each step is rounded to single precision
    // even where the processor computes with more.
    // The text is a plain decimal number by now, so atof (the system C
    // library's) reads it as strtod would, without linking a second reader.
    volatile float single = static_cast<float>(atof(ansi));
    volatile float product = single * 1000.0f;
    float value = product;
    // Values beyond the int range are clamped instead of converted; within it the conversion
    // truncates toward zero, so "-0.0015" gives -1.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

int QueryFileSize(const wchar_t* path) {
    unsigned long long size = 0;
    if (!path || !path[0] || !ReadFileSize(path, &size)) return 0;
    // A missing path or an unreadable size gives 0; sizes above INT_MAX are clamped to it.
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

int ReadComponentVersion(const wchar_t* path, wchar_t* versionText, wchar_t* companyText,
                         size_t companyChars) {
    wchar_t libraryPath[kPathChars] = {};
    if (!BuildSystemLibraryPath(kVersionLibrary, libraryPath, kPathChars)) return 0;
    ScopedLibrary library(LoadLibraryW(libraryPath));
    if (!library.get()) return 0;
    auto getSize = library.Find<GetFileVersionInfoSizeWFn>("GetFileVersionInfoSizeW");
    auto getInfo = library.Find<GetFileVersionInfoWFn>("GetFileVersionInfoW");
    auto queryValue = library.Find<VerQueryValueWFn>("VerQueryValueW");
    if (!getSize || !getInfo || !queryValue) return 0;

    DWORD handle = 0;
    DWORD size = getSize(path, &handle);
    if (size == 0) return 0;
    HeapBlock block(static_cast<size_t>(size) * 2, HEAP_ZERO_MEMORY);
    if (!block.get()) return 0;
    if (!getInfo(path, 0, size, block.get())) return 0;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedBytes = 0;
    if (!queryValue(block.get(), L"\\", reinterpret_cast<void**>(&fixed), &fixedBytes) || !fixed ||
        fixedBytes == 0)
        return 0;
    // Product major, product minor and the high word of the file version's low part; 2, 5 and 3
    // give "2.53".
    StringCchPrintfW(versionText, kPathChars, L"%d.%d%d", HIWORD(fixed->dwProductVersionMS),
                     LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwFileVersionLS));

    if (companyText && companyChars > 0) {
        // The company text is emptied first, so it is empty when the name cannot be read.
        companyText[0] = L'\0';
        wchar_t* company = nullptr;
        UINT companyLength = 0;
        if (queryValue(block.get(), kCompanyNameQuery, reinterpret_cast<void**>(&company),
                       &companyLength) &&
            company && companyLength > 0)
            StringCchCopyNW(companyText, companyChars, company, companyLength);
    }
    return 1;
}

int ShouldKeepIconsPlugin(const wchar_t* iconsPath) {
    wchar_t company[kPathChars] = {};
    wchar_t version[kPathChars] = {};
    // Unreadable version information gives 0.
    if (ReadComponentVersion(iconsPath, version, company, kPathChars) != 1) return 0;
    int payloadNumber = VersionTextToNumber(kPayloadIconsVersion);
    int installedNumber = VersionTextToNumber(version);
    // An installed file newer than the payload's is kept.
    if (installedNumber > payloadNumber) return 1;
    // At the payload's version, a file whose size differs from kReferenceIconsSize is kept.
    if (installedNumber == payloadNumber && QueryFileSize(iconsPath) != kReferenceIconsSize) return 1;
    // Otherwise the file is kept unless its company name equals kPublisher, ignoring case.
    return _wcsicmp(company, kPublisher) == 0 ? 0 : 1;
}
