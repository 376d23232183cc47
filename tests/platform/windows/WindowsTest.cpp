// Window classes, windows, FindWindow and the message queue.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

// One message as a window procedure received it, kept so that tests can check order, target and
// parameters.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Shared by both recording procedures and cleared before each test. Tests clear it again when
// creation messages would get in the way.
std::vector<Seen> g_seen;

// Records before passing the message on. Default handling can send further messages to the same
// procedure, and this way they are listed after the one that caused them.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back({window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Answers WM_CLOSE itself, as the game's main window does, so it survives.
LRESULT KeepOpenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back({window, message, wParam, lParam});
    if (message == WM_CLOSE) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Returning -1 for WM_CREATE makes the creation fail. It records nothing, so g_seen stays
// untouched by a refused window.
LRESULT RefuseCreateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return -1;
    return DefWindowProcA(window, message, wParam, lParam);
}

bool SawMessage(UINT message) {
    for (const Seen& seen : g_seen) {
        if (seen.message == message) return true;
    }
    return false;
}

// Each test gets its own folder of live-window entries, so parallel test
// programs do not see each other's windows.
class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/windowsXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        ::setenv("TIDEWAKE_RUNTIME_DIR", runtime_.c_str(), 1);
        g_seen.clear();
        Register("Recording", RecordingProc);
        Register("KeepOpen", KeepOpenProc);
    }
    void TearDown() override {
        // May include windows a test has already destroyed; destroying those again just returns
        // false.
        for (HWND window : made_) DestroyWindow(window);
        UnregisterClassA("Recording", nullptr);
        UnregisterClassA("KeepOpen", nullptr);
        // Only one test registers this class. For the others the call finds nothing and returns
        // false.
        UnregisterClassA("Refuse", nullptr);
        // Empties the queue, which outlives the test, so that left-over messages do not reach the
        // next one. A null message pointer is enough for discarding them.
        while (PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE)) {
        }
        platform::testing::DisarmAll();
        fs::remove_all(runtime_);
    }

    // Returns 0 when registration fails, which the tests use to check for refusal.
    static ATOM Register(const char* name, WNDPROC proc) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        return RegisterClassA(&wc);
    }

    // Only windows that were really created are remembered for TearDown; a null result is passed
    // back for the test to judge.
    HWND Make(const char* cls, const char* title, DWORD style = WS_POPUP) {
        HWND window = CreateWindowExA(WS_EX_TOPMOST, cls, title, style, 0, 0, 640, 480, nullptr, nullptr,
                                      nullptr, nullptr);
        if (window) made_.push_back(window);
        return window;
    }

    std::string runtime_;
    std::vector<HWND> made_;
};

TEST_F(WindowsTest, ClassRegistration) {
    // The fixture has already registered \"Recording\", so this is a duplicate that differs only
    // in case.
    EXPECT_EQ(Register("recording", RecordingProc), 0) << "names compare without regard to case";
    EXPECT_EQ(Register("NoProc", nullptr), 0);
    EXPECT_EQ(RegisterClassA(nullptr), 0);

    // With a value the control refuses just the named class, so \"Other\" still registers.
    platform::testing::Arm("win.registerclass=Dummy");
    EXPECT_EQ(Register("Dummy", RecordingProc), 0);
    EXPECT_NE(Register("Other", RecordingProc), 0);
    // Without a value it refuses whichever class comes next.
    platform::testing::Arm("win.registerclass");
    EXPECT_EQ(Register("Third", RecordingProc), 0);
    platform::testing::DisarmAll();
    EXPECT_NE(Register("Dummy", RecordingProc), 0);
    EXPECT_TRUE(UnregisterClassA("Dummy", nullptr));
    EXPECT_TRUE(UnregisterClassA("other", nullptr));
    // Already removed by the line above under its lower-case spelling.
    EXPECT_FALSE(UnregisterClassA("Other", nullptr));
}

TEST_F(WindowsTest, CreateWindowNeedsAClassAndAcceptingProcedure) {
    EXPECT_EQ(Make("Unknown", "t"), nullptr);
    Register("Refuse", RefuseCreateProc);
    EXPECT_EQ(Make("Refuse", "refused"), nullptr);
    // A window refused during WM_CREATE must not remain findable.
    EXPECT_EQ(FindWindowA("Refuse", nullptr), nullptr);
    platform::testing::Arm("win.createwindow");
    EXPECT_EQ(Make("Recording", "t"), nullptr);
    platform::testing::DisarmAll();

    HWND window = Make("Recording", "Main");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    ASSERT_FALSE(g_seen.empty());
    // The message arrives during creation, before Make returns. Being first in the list also shows
    // that the failed attempts above delivered nothing to this procedure.
    EXPECT_EQ(g_seen[0].message, WM_CREATE);
    EXPECT_EQ(g_seen[0].window, window);
}

TEST_F(WindowsTest, FindWindowByClassAndTitleIgnoringCase) {
    HWND main = Make("Recording", "Tidewake");
    HWND other = Make("KeepOpen", "DRIVER SELECTION");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(FindWindowA("recording", nullptr), main);
    EXPECT_EQ(FindWindowA(nullptr, "driver selection"), other);
    EXPECT_EQ(FindWindowA("KEEPOPEN", "Driver Selection"), other);
    // Both names exist but on different windows; class and title must match on the same one.
    EXPECT_EQ(FindWindowA("Recording", "DRIVER SELECTION"), nullptr);
    EXPECT_EQ(FindWindowA("Missing", nullptr), nullptr);

    EXPECT_TRUE(DestroyWindow(main));
    EXPECT_TRUE(SawMessage(WM_DESTROY));
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(DestroyWindow(main));
    EXPECT_EQ(FindWindowA("Recording", "Tidewake"), nullptr);
}

// A second start of the program must find the first one's window.
TEST_F(WindowsTest, FindWindowSeesOtherProcessesWhileTheyRun) {
    // Two pipes keep the processes in step: the child reports on ready that its window exists,
    // then waits on release until the parent has finished searching.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Registered before the fork, so the child inherits the class and the parent can unregister it
    // at the end.
    Register("Elsewhere", RecordingProc);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        HWND window = CreateWindowExA(0, "Elsewhere", "Other Game", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, nullptr);
        char byte = window ? 1 : 0;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
        // No byte is ever sent: read returns 0 when the parent closes the write end, and only an
        // error is negative. _exit then ends the child without TearDown, so its window is never
        // destroyed explicitly.
        if (::read(release[0], &byte, 1) < 0) ::_exit(3);  // until the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);

    EXPECT_NE(FindWindowA("elsewhere", "OTHER GAME"), nullptr);
    EXPECT_NE(FindWindowA(nullptr, "Other Game"), nullptr);
    EXPECT_EQ(FindWindowA("Elsewhere", "Another Title"), nullptr);

    ::close(release[1]);
    int status = 0;
    // Waits until the child has really ended and is reaped; before that the search below could
    // still find its process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    // The ended process leaves no live-looking entry behind.
    EXPECT_EQ(FindWindowA("Elsewhere", "Other Game"), nullptr);
    UnregisterClassA("Elsewhere", nullptr);
}

TEST_F(WindowsTest, QueueIsFirstInFirstOut) {
    HWND window = Make("Recording", "t");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 10, 20));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 30, 40));

    MSG msg{};
    // PM_NOREMOVE leaves the message in the queue, so the next call must return the same one
    // again.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "not removed by the first look";
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, 10u);
    EXPECT_EQ(msg.lParam, 20);

    // Drops the creation messages, so that the dispatched one is the only entry.
    g_seen.clear();
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].window, window);
    EXPECT_EQ(g_seen[0].message, WM_USER + 1);
    EXPECT_EQ(g_seen[0].wParam, 10u);
    EXPECT_EQ(g_seen[0].lParam, 20);

    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowsTest, GetMessageReturnsFalseForQuitWithTheExitCode) {
    HWND window = Make("Recording", "t");
    PostMessageA(window, WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG msg{};
    // The message posted before the quit request is delivered first; only then does GetMessage
    // return false.
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowsTest, MessagesOfADestroyedWindowAreDropped) {
    HWND window = Make("Recording", "t");
    HWND other = Make("KeepOpen", "u");
    // The parameters 1, 2 and 3 tell the messages apart: after the first window is destroyed only
    // 2 may remain, although it lay between the other two.
    PostMessageA(window, WM_USER, 1, 0);
    PostMessageA(other, WM_USER, 2, 0);
    PostMessageA(window, WM_USER, 3, 0);
    DestroyWindow(window);
    EXPECT_FALSE(PostMessageA(window, WM_USER, 4, 0));

    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, other);
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    g_seen.clear();
    // Built by hand to stand for a message fetched before its window was destroyed and dispatched
    // afterwards.
    MSG stale{window, WM_USER, 5, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&stale), 0);
    EXPECT_TRUE(g_seen.empty()) << "nothing is delivered to a destroyed window";
}

TEST_F(WindowsTest, DefaultCloseDestroysTheWindow) {
    HWND window = Make("Recording", "t");
    ASSERT_NE(window, nullptr);
    // The default handling goes from WM_SYSCOMMAND with SC_CLOSE to WM_CLOSE, and from there to
    // destruction and WM_DESTROY.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(SawMessage(WM_CLOSE));
    EXPECT_TRUE(SawMessage(WM_DESTROY));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowsTest, WindowThatAnswersCloseItselfSurvives) {
    HWND window = Make("KeepOpen", "t");
    ASSERT_NE(window, nullptr);
    // Posted rather than sent, so nothing happens until the message is fetched and dispatched
    // below.
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    DispatchMessageA(&msg);
    EXPECT_TRUE(SawMessage(WM_CLOSE));
    EXPECT_FALSE(SawMessage(WM_DESTROY));
    EXPECT_TRUE(IsWindow(window));
    // Other system commands do nothing by default.
    SendMessageA(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(WindowsTest, FocusSendsActivation) {
    HWND first = Make("Recording", "a");
    HWND second = Make("KeepOpen", "b");
    g_seen.clear();
    SetFocus(first);
    // SetFocus returns the window that had the focus before, and the old window is told it is
    // inactive before the new one is told it is active.
    EXPECT_EQ(SetFocus(second), first);
    // One message for the first call and two for the second.
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].window, first);
    EXPECT_EQ(g_seen[0].wParam, WA_ACTIVE);
    EXPECT_EQ(g_seen[1].window, first);
    EXPECT_EQ(g_seen[1].wParam, WA_INACTIVE);
    EXPECT_EQ(g_seen[2].window, second);
    EXPECT_EQ(g_seen[2].wParam, WA_ACTIVE);
}

}  // namespace
