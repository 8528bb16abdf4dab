/*
 * Checks that a RunLock on kInstallRunMutexName makes a second holder wait until the first lets
 * go, and that a holder whose thread ended without releasing no longer blocks anyone. Helper
 * threads stand in for the two runs. Manual-reset events pass the timing back to the test thread,
 * so each test waits for the holder to signal before it starts or checks the contender.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "common/run_lock.h"
#include "product/product.h"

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
    // Allocated on the heap so that, when dies is set, returning skips the destructor and the
    // thread ends still owning the lock.
    RunLock* lock = new RunLock(kInstallRunMutexName);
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
    RunLock lock(kInstallRunMutexName);
    // Recorded before the event is set, so the test reads held only after the constructor has
    // returned.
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
    // A 500 ms timeout shows the second thread is still blocked in the RunLock constructor while
    // the first thread holds the lock.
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
    // Joining the thread first makes sure it has ended owning the lock before this thread asks for
    // it.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 10000));
    CloseHandle(first);
    RunLock lock(kInstallRunMutexName);
    EXPECT_TRUE(lock.held());
}
}  // namespace
