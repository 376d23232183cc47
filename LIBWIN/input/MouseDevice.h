// The system mouse: relative motion summed into a position clamped to
// inclusive bounds, two buttons and a double-click flag per button.
#pragma once

#include <cstdint>

#include "LIBWIN/input/InputSystem.h"

class MouseDevice {
  public:
    static constexpr uint32_t kDoubleClickMs = 250;

    MouseDevice(InputSystem* input, HWND window);
    ~MouseDevice();

    MouseDevice(const MouseDevice&) = delete;
    MouseDevice& operator=(const MouseDevice&) = delete;

    void Acquire();
    void Unacquire();
    void SetClipRect(const RECT* rectangle);
    // Reads the device and moves the position; an unreadable device moves nothing.
    void Update();

    RECT bounds{};
    uint32_t previousButton0 = 0, previousButton1 = 0;
    // Millisecond clock at the latest press, kept as the clock's own wrapping
    // integer so intervals stay exact however long the machine has been up.
    uint32_t pressTime0 = 0, pressTime1 = 0;
    uint32_t previousPressTime0 = 0, previousPressTime1 = 0;
    int32_t x = 0, y = 0;
    int32_t dx = 0, dy = 0;
    uint32_t button0 = 0, button1 = 0;  // 0x80 = down
    uint32_t doubleClick0 = 0, doubleClick1 = 0;
    IDirectInputDevice* device = nullptr;
    DIMOUSESTATE rawState{};
    uint32_t acquired = 0;
    // Whether a button has been pressed since creation: a first press is never a double click.
    bool pressedBefore0 = false, pressedBefore1 = false;
};
