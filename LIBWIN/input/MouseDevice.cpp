/*
 * Turns relative mouse motion into a clamped position and raw button bytes into press and
 * double-click state. Each Update reads the device, moves and clamps the position, then passes
 * both buttons through the same tracking step with one shared time stamp.
 */
#include "LIBWIN/input/MouseDevice.h"

#include "platform/mmsystem.h"

namespace {

// References to one button's fields in MouseDevice, so the same tracking code serves both buttons
// and writes its results in place.
struct ButtonTrack {
    uint32_t& button;
    uint32_t& previousButton;
    uint32_t& pressTime;
    uint32_t& previousPressTime;
    uint32_t& doubleClick;
    bool& pressedBefore;
};

// The double-click flag is recomputed on each call, so it lasts for one Update. Presses at 1000
// and 1200 ms are 200 apart and set it; presses at 1000 and 1250 do not, as the limit itself is
// excluded.
void TrackButton(ButtonTrack b, uint8_t state, uint32_t now) {
    b.button = state;
    // Down now and up before: a press. A release is never one.
    const bool pressed = (b.button & 0x80) && !(b.previousButton & 0x80);
    b.doubleClick = 0;
    if (pressed) {
        b.pressTime = now;
        // Unsigned difference: exact across the clock's wrap.
        if (b.pressedBefore && b.pressTime - b.previousPressTime < MouseDevice::kDoubleClickMs)
            b.doubleClick = 1;
        b.pressedBefore = true;
    }
    // Copied after the comparison above, so at the next press this still holds the time of the one
    // before.
    b.previousPressTime = b.pressTime;
    b.previousButton = b.button;
}

}  // namespace

MouseDevice::MouseDevice(InputSystem* input, HWND window) {
    if (!input || !input->directInput) return;
    if (FAILED(input->directInput->CreateDevice(GUID_SysMouse, &device, nullptr))) {
        device = nullptr;
        return;
    }
    device->SetDataFormat(&c_dfDIMouse);
    device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
}

MouseDevice::~MouseDevice() {
    if (device) device->Release();
}

void MouseDevice::Acquire() {
    if (device) device->Acquire();
    acquired = 1;
}

void MouseDevice::Unacquire() {
    if (device) device->Unacquire();
    acquired = 0;
}

// A null rectangle keeps the present bounds. The position is not moved here; the next Update
// clamps it.
void MouseDevice::SetClipRect(const RECT* rectangle) {
    if (rectangle) bounds = *rectangle;
}

void MouseDevice::Update() {
    DIMOUSESTATE state{};
    if (device && SUCCEEDED(device->GetDeviceState(sizeof(state), &state))) {
        rawState = state;
    } else {
        // Keep the buttons as last seen, but never replay the last motion.
        rawState.lX = 0;
        rawState.lY = 0;
        rawState.lZ = 0;
    }
    dx = rawState.lX;
    dy = rawState.lY;
    x += dx;
    y += dy;
    // dx and dy keep the full motion even when the edge stops the position. Bounds start as all
    // zeros, which holds the position at 0,0 until a rectangle is set.
    if (x < bounds.left) x = bounds.left;
    if (x > bounds.right) x = bounds.right;
    if (y < bounds.top) y = bounds.top;
    if (y > bounds.bottom) y = bounds.bottom;

    const uint32_t now = timeGetTime();
    TrackButton({button0, previousButton0, pressTime0, previousPressTime0, doubleClick0, pressedBefore0},
                rawState.rgbButtons[0], now);
    TrackButton({button1, previousButton1, pressTime1, previousPressTime1, doubleClick1, pressedBefore1},
                rawState.rgbButtons[1], now);
}
