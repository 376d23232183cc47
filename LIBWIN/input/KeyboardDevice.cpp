/*
 * Opens an exclusive foreground keyboard device and copies its key states into keys on each Poll.
 * KeyDown and KeyReleased read only that copy, so they change their answer no sooner than the next
 * Poll.
 */
#include "LIBWIN/input/KeyboardDevice.h"

KeyboardDevice::KeyboardDevice(InputSystem* input, HWND window) {
    if (!input || !input->directInput) return;
    if (FAILED(input->directInput->CreateDevice(GUID_SysKeyboard, &device, nullptr))) {
        device = nullptr;
        return;
    }
    device->SetDataFormat(&c_dfDIKeyboard);
    device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
}

KeyboardDevice::~KeyboardDevice() {
    if (device) device->Release();
}

void KeyboardDevice::Acquire() {
    if (device) device->Acquire();
    acquired = 1;
}

void KeyboardDevice::Unacquire() {
    if (device) device->Unacquire();
    acquired = 0;
}

void KeyboardDevice::Poll() {
    if (!device) return;
    uint8_t state[256];
    if (SUCCEEDED(device->GetDeviceState(sizeof(state), state))) {
        for (int i = 0; i < 256; ++i) keys[i] = state[i];
    }
}

// One call must see the key held, which sets the latch, before a later call can report the release
// and clear it. Codes are masked to the table, so 0x11C reads key 0x1C.
int KeyboardDevice::KeyReleased(int code) {
    const int key = code & 0xFF;
    if (keys[key] & 0x80) {
        latch[key] = 1;
        return 0;
    }
    if (latch[key]) {
        latch[key] = 0;
        return 1;
    }
    return 0;
}
