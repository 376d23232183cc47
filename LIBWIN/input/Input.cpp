/*
 * Creates the DirectInput object, then the keyboard and mouse from it, and publishes all three as
 * globals; destroying deletes and nulls them, so a repeated destroy does nothing.
 */
#include "LIBWIN/input/Input.h"

#include <new>

InputSystem* g_InputSystem = nullptr;
KeyboardDevice* g_Keyboard = nullptr;
MouseDevice* g_Mouse = nullptr;

int OC_CreateInput(HWND window, HINSTANCE instance) {
    // A failed allocation leaves a null pointer here, which both device constructors accept by
    // returning without a device.
    g_InputSystem = new (std::nothrow) InputSystem(instance);
    g_Keyboard = new (std::nothrow) KeyboardDevice(g_InputSystem, window);
    g_Mouse = new (std::nothrow) MouseDevice(g_InputSystem, window);
    const bool complete = g_InputSystem && g_InputSystem->directInput && g_Keyboard && g_Keyboard->device &&
                          g_Mouse && g_Mouse->device;
    return complete ? 1 : 0;
}

void OC_DestroyInput() {
    delete g_InputSystem;
    g_InputSystem = nullptr;
    delete g_Keyboard;
    g_Keyboard = nullptr;
    delete g_Mouse;
    g_Mouse = nullptr;
}
