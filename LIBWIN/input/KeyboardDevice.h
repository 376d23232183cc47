// The system keyboard: 256 key states by DirectInput key code (0x80 = held),
// polled once a frame, and a release latch per key.
#pragma once

#include <cstdint>

#include "LIBWIN/input/InputSystem.h"

class KeyboardDevice {
  public:
    KeyboardDevice(InputSystem* input, HWND window);
    ~KeyboardDevice();

    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;

    void Acquire();
    void Unacquire();
    // Reads the device; when it cannot be read the keys keep their last state.
    void Poll();
    int KeyDown(int code) const { return keys[code & 0xFF] & 0x80; }
    // 1 once per press, on the first call after the key was let go.
    int KeyReleased(int code);

    IDirectInputDevice* device = nullptr;
    uint8_t keys[256] = {};
    uint8_t latch[256] = {};
    uint32_t acquired = 0;
};
