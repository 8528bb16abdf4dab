#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <string>

#include "common/run_lock.h"
#include "product/product.h"
#include "product/run_lock_wait.h"
#include "scoped_variable.h"

namespace {
// Longer than any of these tests waits for the other run.
constexpr DWORD kLongWait = 60000;

// A thread standing in for another setup's run: holds the lock until told,
// or ends without releasing it, as a killed process would.
struct OtherRun {
    HANDLE holding = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool dies = false;
};

DWORD WINAPI RunOther(void* parameter) {
    auto* other = static_cast<OtherRun*>(parameter);
    RunLock* lock = new RunLock(kInstallRunLockName, kLongWait);
    SetEvent(other->holding);
    if (other->dies) return 0;  // the lock is never released
    WaitForSingleObject(other->finish, INFINITE);
    delete lock;
    return 0;
}

struct Waiter {
    HANDLE acquired = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool held = false;
};

DWORD WINAPI WaitForRun(void* parameter) {
    auto* waiter = static_cast<Waiter*>(parameter);
    RunLock lock(kInstallRunLockName, kLongWait);
    waiter->held = lock.held();
    SetEvent(waiter->acquired);
    return 0;
}

TEST(RunLock, ASecondRunWaitsUntilTheFirstHasFinished) {
    OtherRun other;
    HANDLE first = CreateThread(nullptr, 0, RunOther, &other, 0, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other.holding, 10000));
    Waiter waiter;
    HANDLE second = CreateThread(nullptr, 0, WaitForRun, &waiter, 0, nullptr);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(waiter.acquired, 500));
    SetEvent(other.finish);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(waiter.acquired, 10000));
    EXPECT_TRUE(waiter.held);
    WaitForSingleObject(first, 10000);
    WaitForSingleObject(second, 10000);
    CloseHandle(first);
    CloseHandle(second);
}

TEST(RunLock, ARunThatEndedWithoutReleasingCountsAsFinished) {
    OtherRun other;
    other.dies = true;
    HANDLE first = CreateThread(nullptr, 0, RunOther, &other, 0, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 10000));
    CloseHandle(first);
    RunLock lock(kInstallRunLockName, kLongWait);
    EXPECT_TRUE(lock.held());
}
// A holder in another thread that keeps the lock until told: past a short
// wait, the second run gives up and holds nothing; once released, a run
// takes it again.
TEST(RunLock, AnotherRunHoldingItPastTheWaitMakesThisOneGiveUp) {
    OtherRun other;
    HANDLE first = CreateThread(nullptr, 0, RunOther, &other, 0, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(other.holding, 10000));
    {
        RunLock waiting(kInstallRunLockName, 300);
        EXPECT_TRUE(waiting.timedOut());
        EXPECT_FALSE(waiting.held());
    }
    SetEvent(other.finish);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 10000));
    CloseHandle(first);
    RunLock after(kInstallRunLockName, 300);
    EXPECT_TRUE(after.held());
    EXPECT_FALSE(after.timedOut());
}

// The lock's object grants SYSTEM and the Administrators, and nobody else,
// any right: no other user can open it, so none can hold it.
TEST(RunLock, OnlySystemAndTheAdministratorsMayOpenTheLocksObject) {
    RunLock lock(kInstallRunLockName, kLongWait);
    ASSERT_TRUE(lock.held());
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              GetSecurityInfo(lock.mutex(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                              nullptr, &descriptor));
    ASSERT_NE(nullptr, acl);
    const WELL_KNOWN_SID_TYPE expected[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid};
    ASSERT_EQ(2u, acl->AceCount);
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        SCOPED_TRACE(i);
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(acl, i, &entry));
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, allowed->Header.AceType);
        EXPECT_TRUE(allowed->Mask == GENERIC_ALL || allowed->Mask == MUTEX_ALL_ACCESS) << std::hex << allowed->Mask;
        alignas(DWORD) BYTE sid[SECURITY_MAX_SID_SIZE] = {};
        DWORD size = sizeof(sid);
        ASSERT_TRUE(CreateWellKnownSid(expected[i], nullptr, sid, &size));
        EXPECT_TRUE(EqualSid(sid, &allowed->SidStart));
    }
    LocalFree(descriptor);
}

// Tests shorten the wait through the environment; nothing there lengthens
// it or makes it endless.
TEST(RunLockWait, TheEnvironmentCanOnlyShortenTheTwoMinutes) {
    EXPECT_EQ(120000u, kInstallRunLockWaitMs);
    EXPECT_EQ(kInstallRunLockWaitMs, InstallRunLockWaitMs());
    const struct {
        const wchar_t* value;
        DWORD wait;
    } cases[] = {
        {L"3000", 3000},         {L"0", 0},
        {L"119999", 119999},     {L"120000", kInstallRunLockWaitMs},
        {L"4294967295", kInstallRunLockWaitMs},
        {L"99999999999999999999", kInstallRunLockWaitMs},
        {L"-1", kInstallRunLockWaitMs}, {L"3000 ", kInstallRunLockWaitMs},
        {L"0x10", kInstallRunLockWaitMs}, {L"", kInstallRunLockWaitMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.value)));
        ScopedVariable variable(kRunLockWaitVariable, c.value);
        EXPECT_EQ(c.wait, InstallRunLockWaitMs());
    }
}
}  // namespace
