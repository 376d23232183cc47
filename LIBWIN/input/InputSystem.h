// The DirectInput object the keyboard and mouse devices are made from.
#pragma once

#include "platform/dinput.h"

class InputSystem {
  public:
    explicit InputSystem(HINSTANCE instance);
    ~InputSystem();

    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    IDirectInput* directInput = nullptr;
};
