#include <gtest/gtest.h>

#include <windows.h>

#include "install/run_lock.h"

namespace {
// A thread standing in for another setup's run: holds the lock until told,
// or ends without releasing it, as a killed process would.
struct OtherRun {
    HANDLE holding = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool dies = false;
};

DWORD WINAPI RunOther(void* parameter) {
    auto* other = static_cast<OtherRun*>(parameter);
    InstallRunLock* lock = new InstallRunLock;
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
    InstallRunLock lock;
    waiter->held = lock.held();
    SetEvent(waiter->acquired);
    return 0;
}

TEST(InstallRunLock, ASecondRunWaitsUntilTheFirstHasFinished) {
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

TEST(InstallRunLock, ARunThatEndedWithoutReleasingCountsAsFinished) {
    OtherRun other;
    other.dies = true;
    HANDLE first = CreateThread(nullptr, 0, RunOther, &other, 0, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 10000));
    CloseHandle(first);
    InstallRunLock lock;
    EXPECT_TRUE(lock.held());
}
}  // namespace
