/*
 * Gives the run lock's wait, shortened only by a decimal environment value below the two-minute
 * default.
 */
#include "product/run_lock_wait.h"

DWORD InstallRunLockWaitMs() {
    wchar_t text[16] = {};
    DWORD length = GetEnvironmentVariableW(kRunLockWaitVariable, text, ARRAYSIZE(text));
    if (length == 0 || length >= ARRAYSIZE(text)) return kInstallRunLockWaitMs;
    unsigned long long value = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return kInstallRunLockWaitMs;
        value = value * 10 + static_cast<unsigned>(text[i] - L'0');
        // Stopping once value reaches the default keeps the DWORD cast below exact and overflow
        // out of reach.
        if (value >= kInstallRunLockWaitMs) return kInstallRunLockWaitMs;
    }
    return static_cast<DWORD>(value);
}
