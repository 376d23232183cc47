// Events and threads as the receive thread uses them.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/windows.h"

namespace {

std::atomic<int> g_Runs{0};

// Adds the int behind the parameter to g_Runs. That int must stay alive until the thread has
// ended.
DWORD CountRun(LPVOID parameter) {
    g_Runs += *static_cast<int*>(parameter);
    return 0;
}

TEST(Sync, AutoResetEventsWakeOneWaitEach) {
    HANDLE events[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr),
                        CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[1]);
    // The result is WAIT_OBJECT_0 plus the index of the event that ended the wait.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 1000), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 10), WAIT_TIMEOUT);  // consumed
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0);  // the first one first
    // Both events were set, but the wait above consumed only the first, so the second is still
    // signalled.
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_OBJECT_0);
    // Waiting for all events at once is refused, and so is creating an event with a name.
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, "named"), nullptr);
    for (HANDLE e : events) EXPECT_TRUE(CloseHandle(e));
}

TEST(Sync, AThreadHandleIsSignalledWhenTheThreadEnds) {
    int add = 3;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, CountRun, &add, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(g_Runs.load(), 3);
    // Unlike an auto-reset event, an ended thread stays signalled however often it is waited for.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeProcess(thread, &code));  // not a process
    EXPECT_TRUE(CloseHandle(thread));
}

}  // namespace
