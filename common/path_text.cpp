#include "common/path_text.h"

const wchar_t* LastSeparator(const wchar_t* path) {
    const wchar_t* last = nullptr;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'/' || *p == L'\\') last = p;
    return last;
}
