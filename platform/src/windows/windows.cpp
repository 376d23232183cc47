// Window classes, windows and the message queue. All windows live on the
// program's main thread; other threads may post messages. How other processes
// see these windows is in window_entries.cpp.
#include <strings.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/backend.h"
#include "platform/mmsystem.h"
#include "platform/testing.h"
#include "platform/windows.h"
#include "windows/window_entries.h"
#include "windows/window_manager.h"

// What an HWND points to. Destroying a window clears alive but leaves the object in
// State::windows, so an old handle can still be examined by Live.
struct PlatformWindow {
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool visible = false;
    bool alive = true;
    bool foreign = false;         // a window of another process, found by FindWindow
    platform::WindowEntry entry;  // tells other processes this window exists
};

namespace platform {
namespace {

// name is an own copy of the class name, because the pointer inside wc belongs to the caller.
// Lookups compare name.
struct ClassEntry {
    WNDCLASSA wc;
    std::string name;
};

// One instance for the process, reached through S(). The lock is not recursive, and window
// procedures may call back into functions that take it, so it must be released before a procedure
// is called.
struct State {
    std::mutex lock;
    std::condition_variable posted;
    std::vector<ClassEntry> classes;
    // Held by pointer so that handles stay valid when the vector grows.
    std::vector<std::unique_ptr<PlatformWindow>> windows;
    std::deque<MSG> queue;
    HWND focus = nullptr;
    int cursorCount = 0;
    HCURSOR cursor = nullptr;
    // Stands for whichever foreign window FindWindowA found last; it has no procedure.
    PlatformWindow foreignWindow;
};

State& S() {
    static State state;
    return state;
}

bool SameName(const std::string& a, const char* b) {
    return b && ::strcasecmp(a.c_str(), b) == 0;
}

// The gate before a window procedure is called from outside: null, foreign and destroyed handles
// all come back as null.
PlatformWindow* Live(HWND window) {
    if (!window || window->foreign || !window->alive) return nullptr;
    return window;
}

}  // namespace

// Takes the lock itself, so the caller must not hold it. A focused window counts even while it is
// hidden; the fallback goes from newest to oldest and wants a visible one.
HWND MainWindow() {
    State& s = S();
    std::lock_guard guard(s.lock);
    if (Live(s.focus)) return s.focus;
    for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it) {
        if ((*it)->alive && (*it)->visible) return it->get();
    }
    return nullptr;
}

void PostToQueue(const MSG& msg) {
    State& s = S();
    {
        std::lock_guard guard(s.lock);
        s.queue.push_back(msg);
    }
    // Notifies after the lock is released, so a woken thread does not at once block on it.
    s.posted.notify_all();
}

bool QueueEmpty() {
    std::lock_guard guard(S().lock);
    return S().queue.empty();
}

}  // namespace platform

using platform::S;

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    // Lets a test fail every registration, or just that of one named class.
    if (platform::testing::Armed("win.registerclass") ||
        platform::testing::ArmedWithValue("win.registerclass", wc->lpszClassName)) {
        return 0;
    }
    auto& s = S();
    std::lock_guard guard(s.lock);
    for (auto& entry : s.classes) {
        if (platform::SameName(entry.name, wc->lpszClassName)) return 0;  // already registered
    }
    platform::ClassEntry entry{*wc, wc->lpszClassName};
    s.classes.push_back(entry);
    // The first class gets 1, which leaves 0 to mean failure.
    return static_cast<ATOM>(s.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    auto& s = S();
    std::lock_guard guard(s.lock);
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
        if (platform::SameName(it->name, className)) {
            // Windows of this class go on working, since each took its own copy of the class name
            // and procedure when it was created.
            s.classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int, int, int, int, HWND,
                     HMENU, HINSTANCE, LPVOID) {
    if (platform::testing::Armed("win.createwindow")) return nullptr;
    auto& s = S();
    HWND window = nullptr;
    {
        std::lock_guard guard(s.lock);
        const platform::ClassEntry* cls = nullptr;
        for (auto& entry : s.classes) {
            if (platform::SameName(entry.name, className)) cls = &entry;
        }
        if (!cls) return nullptr;
        auto created = std::make_unique<PlatformWindow>();
        created->className = cls->name;
        created->title = title ? title : "";
        created->proc = cls->wc.lpfnWndProc;
        created->style = style;
        created->exStyle = exStyle;
        // The raw pointer is taken before the move empties created.
        window = created.get();
        s.windows.push_back(std::move(created));
    }
    // From here the lock is free, because the WM_CREATE handler may itself create windows, post
    // messages or set the focus. The window is already in the list, so the handler can find it.
    window->entry = platform::PublishWindowEntry(window->className, window->title);
    // A handler refuses the window by returning -1. The entry for other processes is then
    // withdrawn and the object stays in the list as a dead one.
    if (window->proc(window, WM_CREATE, 0, 0) == -1) {
        platform::WithdrawWindowEntry(window->entry);
        window->alive = false;
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
    return window;
}

BOOL DestroyWindow(HWND window) {
    PlatformWindow* live = platform::Live(window);
    if (!live) return FALSE;
    // Sent while the window still counts as alive, so the handler can use its handle.
    live->proc(live, WM_DESTROY, 0, 0);
    live->alive = false;
    platform::WithdrawWindowEntry(live->entry);
    auto& s = S();
    bool wasVisible = live->visible;
    // Cleared before MainWindow is asked below, which would otherwise be able to pick this very
    // window.
    live->visible = false;
    {
        std::lock_guard guard(s.lock);
        if (s.focus == live) s.focus = nullptr;
        // Messages for a dead window are dropped, not delivered later.
        for (auto& msg : s.queue) {
            // The message is blanked in place, and PeekMessageA discards it when it reaches the
            // front.
            if (msg.hwnd == live) msg.hwnd = nullptr, msg.message = WM_NULL;
        }
    }
    // The backend's window is hidden when the last candidate for input has gone, not for each
    // window destroyed.
    if (wasVisible && !platform::MainWindow()) platform::GetBackend().SetWindowVisible(false);
    return TRUE;
}

// Looks through the process's own windows first, oldest first, and after that through the entries
// of other processes, with the lock released during the file work.
HWND FindWindowA(LPCSTR className, LPCSTR title) {
    auto& s = S();
    {
        std::lock_guard guard(s.lock);
        for (auto& window : s.windows) {
            if (!window->alive) continue;
            if ((!className || platform::SameName(window->className, className)) &&
                (!title || platform::SameName(window->title, title))) {
                return window.get();
            }
        }
    }
    if (platform::ForeignWindowEntryExists(className, title)) {
        s.foreignWindow.foreign = true;
        // The result is not null, which tells a program that another copy is running, but Live
        // refuses it: IsWindow says FALSE, and posting to it fails.
        return &s.foreignWindow;
    }
    return nullptr;
}

BOOL IsWindow(HWND window) {
    return platform::Live(window) ? TRUE : FALSE;
}

// Returns whether the window was visible before, not whether the call worked, so a first
// successful show gives FALSE.
BOOL ShowWindow(HWND window, int command) {
    PlatformWindow* live = platform::Live(window);
    if (!live) return FALSE;
    bool was = live->visible;
    live->visible = command != SW_HIDE;
    if (live->visible && !was) platform::GetBackend().SetWindowVisible(true);
    return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    PlatformWindow* live = platform::Live(window);
    if (!live) return FALSE;
    // Calls the procedure directly, so painting is done on return and does not wait behind queued
    // messages.
    live->proc(live, WM_PAINT, 0, 0);
    return TRUE;
}

HWND SetFocus(HWND window) {
    auto& s = S();
    HWND previous;
    {
        std::lock_guard guard(s.lock);
        previous = s.focus;
        // A dead or foreign handle leaves the focus where it was.
        if (!platform::Live(window)) return nullptr;
        s.focus = window;
    }
    // The old window hears of its loss before the new one hears of its gain, both after the lock
    // is released. Focusing the same window again sends nothing.
    if (previous != window) {
        if (platform::Live(previous)) previous->proc(previous, WM_ACTIVATE, WA_INACTIVE, 0);
        window->proc(window, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    return previous;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            // Goes back through the window's own procedure, which may handle WM_CLOSE itself; if
            // it passes the message on, the case above destroys the window.
            if (wParam == SC_CLOSE) return SendMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_SETCURSOR:
            return FALSE;
        default:
            return 0;
    }
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed: the message is queued for the program's loop, and DispatchMessageA
    // drops it.
    if (window && !platform::Live(window)) return FALSE;
    MSG msg{window, message, wParam, lParam, timeGetTime(), {0, 0}};
    platform::PostToQueue(msg);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PlatformWindow* live = platform::Live(window);
    if (!live) return 0;
    return live->proc(live, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    // Joins the end of the queue, so messages posted earlier are still delivered before the loop
    // ends.
    MSG msg{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, timeGetTime(), {0, 0}};
    platform::PostToQueue(msg);
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeFlags) {
    // Called before the lock is taken, because PostToQueue needs the same lock to add an event.
    platform::GetBackend().PumpEvents();
    auto& s = S();
    {
        std::lock_guard guard(s.lock);
        // Both marks are needed: a WM_NULL addressed to a window is a genuine message and is kept.
        while (!s.queue.empty() && s.queue.front().message == WM_NULL && s.queue.front().hwnd == nullptr) {
            s.queue.pop_front();  // dropped message of a destroyed window
        }
        if (!s.queue.empty()) {
            if (msg) *msg = s.queue.front();
            // Without PM_REMOVE the message stays in front, and the next call returns it again.
            if (removeFlags & PM_REMOVE) s.queue.pop_front();
            return TRUE;
        }
    }
    platform::GetBackend().Idle();
    return FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    // Taken into a local first, so that WM_QUIT is recognised even when the caller passes null.
    MSG taken{};
    while (!PeekMessageA(&taken, window, filterMin, filterMax, PM_REMOVE)) {
        platform::GetBackend().WaitForEvents(10);
    }
    if (msg) *msg = taken;
    // FALSE for WM_QUIT is what ends the usual while (GetMessage(...)) loop.
    return taken.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    // Checked again here, since the window may have been destroyed after the message was taken
    // from the queue.
    PlatformWindow* live = platform::Live(msg->hwnd);
    if (!live) return 0;
    return live->proc(live, msg->message, msg->wParam, msg->lParam);
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return 640;
        case SM_CYSCREEN:
            return 480;
        default:
            return 0;
    }
}

int ShowCursor(BOOL show) {
    auto& s = S();
    std::lock_guard guard(s.lock);
    // Calls nest: two hides take the count from 0 to -2, and it takes two shows to return to 0.
    s.cursorCount += show ? 1 : -1;
    return s.cursorCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& s = S();
    std::lock_guard guard(s.lock);
    HCURSOR previous = s.cursor;
    s.cursor = cursor;
    return previous;
}

HDC BeginPaint(HWND, PAINTSTRUCT* paint) {
    if (paint) *paint = PAINTSTRUCT{};
    return nullptr;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) {
    return TRUE;
}

HGDIOBJ GetStockObject(int index) {
    // The elements' addresses serve as distinct handles that are not null; the values are not
    // used.
    static int stockObjects[8];
    if (index < 0 || index >= 8) return nullptr;
    return &stockObjects[index];
}

HICON LoadIconA(HINSTANCE, LPCSTR) {
    static int icon;
    return &icon;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    return platform::GetBackend().AskMessage(caption ? caption : "", text ? text : "", type);
}

void Sleep(DWORD milliseconds) {
    platform::GetBackend().SleepMs(milliseconds);
}

BOOL SwitchToThread() {
    if (platform::IsHeadless()) {
        platform::GetBackend().SleepMs(1);
    } else {
        std::this_thread::yield();
    }
    return TRUE;
}
