/*
 * Provides a system keyboard and mouse device on top of the backend's input state. A caller
 * creates the DirectInput object, then a device by its GUID, sets the data format, acquires the
 * device and polls GetDeviceState. The format must come before Acquire, and neither it nor the
 * cooperative level can change while the device is acquired. Both devices read one shared input
 * state, which the mouse takes and the keyboard only peeks at.
 */
#include <algorithm>
#include <cstring>

#include "core/events.h"
#include "platform/dinput.h"
#include "platform/testing.h"

const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace platform {
namespace {

// The system keyboard or mouse, fed by the backend's input state.
struct InputDevice final : IDirectInputDevice {
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, LPVOID data) override;

    enum class Kind { Keyboard, Mouse };
    Kind kind = Kind::Keyboard;
    // Borrowed from the caller, so the format must outlive the device. Null means that Acquire is
    // still refused.
    const DIDATAFORMAT* format = nullptr;
    HWND window = nullptr;
    DWORD cooperation = 0;
    bool acquired = false;
};

struct DirectInput final : IDirectInput {
    HRESULT CreateDevice(REFIID device, IDirectInputDevice** out, void* outer) override;
};

}  // namespace
}  // namespace platform

// The last value is the size of the state block: one byte for each of 256 keys. GetDeviceState
// copies exactly that many.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 0, 256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), 0, sizeof(DIMOUSESTATE)};

HRESULT DirectInputCreate(HINSTANCE, DWORD version, IDirectInput** out, void*) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    // A caller built for an older version is accepted, a newer one refused.
    if (version > DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (platform::testing::Armed("dinput.create")) return DIERR_NOINTERFACE;
    *out = new platform::DirectInput;
    return DI_OK;
}

HRESULT platform::DirectInput::CreateDevice(REFIID device, IDirectInputDevice** out, void*) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (platform::testing::Armed("dinput.device")) return DIERR_DEVICENOTREG;
    InputDevice::Kind kind;
    if (device == GUID_SysKeyboard) {
        kind = InputDevice::Kind::Keyboard;
    } else if (device == GUID_SysMouse) {
        kind = InputDevice::Kind::Mouse;
    } else {
        return DIERR_DEVICENOTREG;
    }
    auto* created = new InputDevice;
    created->kind = kind;
    *out = created;
    return DI_OK;
}

HRESULT platform::InputDevice::SetDataFormat(const DIDATAFORMAT* newFormat) {
    if (!newFormat) return DIERR_INVALIDPARAM;
    if (acquired) return DIERR_ACQUIRED;
    const DIDATAFORMAT* expected = kind == Kind::Keyboard ? &c_dfDIKeyboard : &c_dfDIMouse;
    // Only the data size is compared, so a caller's own format structure passes if its state block
    // is as large as the standard one.
    if (newFormat->dwDataSize != expected->dwDataSize) return DIERR_INVALIDPARAM;
    format = newFormat;
    return DI_OK;
}

HRESULT platform::InputDevice::SetCooperativeLevel(HWND newWindow, DWORD flags) {
    const bool exclusive = flags & DISCL_EXCLUSIVE, nonExclusive = flags & DISCL_NONEXCLUSIVE;
    const bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
    // Exactly one flag of each pair must be set. Equal values mean both or neither: foreground
    // alone fails because exclusive and nonExclusive are both false.
    if (exclusive == nonExclusive || foreground == background) return DIERR_INVALIDPARAM;
    if (acquired) return DIERR_ACQUIRED;
    window = newWindow;
    cooperation = flags;
    return DI_OK;
}

HRESULT platform::InputDevice::Acquire() {
    if (!format) return DIERR_INVALIDPARAM;
    // Returning before the input state is taken keeps a repeated Acquire from throwing away mouse
    // motion not yet read.
    if (acquired) return DI_NOEFFECT;
    if (platform::testing::Armed("dinput.acquire")) return DIERR_OTHERAPPHASPRIO;
    // Motion made while the device was not ours is not reported.
    if (kind == Kind::Mouse) platform::events::TakeInputState();
    acquired = true;
    return DI_OK;
}

HRESULT platform::InputDevice::Unacquire() {
    if (!acquired) return DI_NOEFFECT;
    acquired = false;
    return DI_OK;
}

HRESULT platform::InputDevice::GetDeviceState(DWORD size, LPVOID data) {
    // The size must match the format exactly, which bounds the copies below.
    if (!data || !format || size != format->dwDataSize) return DIERR_INVALIDPARAM;
    if (!acquired) return DIERR_NOTACQUIRED;
    if (platform::testing::Armed("dinput.lost")) {
        // The device is really given up: later reads return DIERR_NOTACQUIRED until Acquire
        // succeeds again.
        acquired = false;
        return DIERR_INPUTLOST;
    }
    if (kind == Kind::Keyboard) {
        // Peek, so the keyboard leaves the mouse motion for the mouse.
        const platform::events::InputState state = platform::events::PeekInputState();
        std::memcpy(data, state.keys.data(), 256);
    } else {
        // The motion is relative, so it is taken and not peeked at; otherwise the next poll would
        // report it again.
        const platform::events::InputState state = platform::events::TakeInputState();
        DIMOUSESTATE mouse{};
        mouse.lX = state.mouseDx;
        mouse.lY = state.mouseDy;
        mouse.lZ = 0;
        std::copy(state.buttons.begin(), state.buttons.end(), mouse.rgbButtons);
        std::memcpy(data, &mouse, sizeof(mouse));
    }
    return DI_OK;
}
