/*
 * Owns the DirectInput object; after a failed creation the pointer is null, which the device
 * constructors test for.
 */
#include "LIBWIN/input/InputSystem.h"

InputSystem::InputSystem(HINSTANCE instance) {
    if (FAILED(DirectInputCreate(instance, DIRECTINPUT_VERSION, &directInput, nullptr)))
        directInput = nullptr;
}

InputSystem::~InputSystem() {
    if (directInput) directInput->Release();
}
