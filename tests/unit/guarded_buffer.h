// A wide-character buffer with guard words on both sides, to show that an
// operation never writes outside the room it was given.
#pragma once
#include <string.h>
#include <wchar.h>

template <size_t N>
struct GuardedBuffer {
    static constexpr wchar_t kGuard = 0xBEEF;
    wchar_t before[8];
    wchar_t text[N];
    wchar_t after[8];

    explicit GuardedBuffer(const wchar_t* initial = L"") {
        for (auto& c : before) c = kGuard;
        for (auto& c : after) c = kGuard;
        wmemset(text, 0x7777, N);
        wcsncpy(text, initial, N - 1);
        text[N - 1] = L'\0';
    }
    bool GuardsIntact() const {
        for (auto c : before) if (c != kGuard) return false;
        for (auto c : after) if (c != kGuard) return false;
        return true;
    }
};
