/*
 * Splits outside input two ways: window messages go to the queue, while key, button and motion
 * state gathers in g_input under g_inputLock for DirectInput-style reads. Mouse input changes only
 * that state, and typed text only posts messages.
 */
#include "core/events.h"

#include "core/text_input.h"
#include "platform/mmsystem.h"
#include "windows/window_manager.h"

namespace platform::events {
namespace {

std::mutex g_inputLock;
InputState g_input;

void Post(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND target = MainWindow();
    // With no main window yet, the message is dropped.
    if (!target) return;
    PostToQueue(MSG{target, message, wParam, lParam, timeGetTime(), {0, 0}});
}

}  // namespace

void Key(uint8_t dik, uint8_t vk, bool down) {
    {
        std::lock_guard guard(g_inputLock);
        if (dik) g_input.keys[dik] = down ? 0x80 : 0;
    }
    // Posted after the lock is released. 0xC0000001 is the usual key-up value: repeat count 1 with
    // the previous-state and transition bits set.
    if (vk) Post(down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : static_cast<LPARAM>(0xC0000001u));
}

void MouseMotion(int dx, int dy) {
    std::lock_guard guard(g_inputLock);
    g_input.mouseDx += dx;
    g_input.mouseDy += dy;
}

void MouseButton(int button, bool down) {
    if (button < 0 || button >= 4) return;
    std::lock_guard guard(g_inputLock);
    g_input.buttons[static_cast<size_t>(button)] = down ? 0x80 : 0;
}

void Text(const char* utf8) {
    if (!utf8) return;
    for (char c : GameCharactersFromUtf8(utf8)) Post(WM_CHAR, static_cast<uint8_t>(c), 1);
}

void Activate(bool active) {
    if (!active) {
        // Held keys and buttons are released when the program loses the input.
        std::lock_guard guard(g_inputLock);
        g_input = InputState{};
    }
    Post(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

void CloseRequested() {
    Post(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void PostToMain(UINT message, WPARAM wParam, LPARAM lParam) {
    Post(message, wParam, lParam);
}

void Quit(int code) {
    // Has no target window, so unlike Post it works without a main window.
    PostToQueue(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(code), 0, timeGetTime(), {0, 0}});
}

InputState TakeInputState() {
    std::lock_guard guard(g_inputLock);
    InputState copy = g_input;
    // Clearing under the same lock as the copy means no motion is lost or counted twice.
    g_input.mouseDx = 0;
    g_input.mouseDy = 0;
    return copy;
}

InputState PeekInputState() {
    std::lock_guard guard(g_inputLock);
    return g_input;
}

}  // namespace platform::events
