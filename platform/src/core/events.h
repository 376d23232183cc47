// Where the backends deliver outside input. Keys and mouse feed both the
// window messages (virtual-key codes) and the DirectInput state (DIK codes).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/windows.h"

namespace platform::events {

void Key(uint8_t dik, uint8_t vk, bool down);
void MouseMotion(int dx, int dy);
void MouseButton(int button, bool down);
// Typed UTF-8 text: each character the game can show becomes a WM_CHAR.
void Text(const char* utf8);
void Activate(bool active);
void CloseRequested();
// A message for the process's main window (the focused top-level window).
void PostToMain(UINT message, WPARAM wParam, LPARAM lParam);
void Quit(int code);

// Input state as DirectInput reads it.
struct InputState {
    std::array<uint8_t, 256> keys{};  // 0x80 while held
    int mouseDx = 0;                  // motion accumulated since last taken
    int mouseDy = 0;
    std::array<uint8_t, 4> buttons{};  // 0x80 while held
};
// Copies the keyboard and buttons and takes (clears) the accumulated motion.
InputState TakeInputState();
// A copy of the state without taking the accumulated motion.
InputState PeekInputState();

}  // namespace platform::events
