// DirectInput 5 subset: the system keyboard and mouse, polled by state.
#pragma once

#include "platform/ddraw.h"  // PlatformObject
#include "platform/windows.h"

// The high byte is the major version and the low byte the minor one, so 0x0500 reads as 5.0.
constexpr DWORD DIRECTINPUT_VERSION = 0x0500;

constexpr HRESULT DI_OK = S_OK;
// S_FALSE is a success code: FAILED() is false for it, while a direct comparison with DI_OK is
// also false. Callers have to choose the test that suits them.
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047E);
// The values that start 0x8007 wrap a Win32 error in the low 16 bits. Here 0x000C is 12,
// ERROR_INVALID_ACCESS; DIERR_INPUTLOST carries 30 and DIERR_ACQUIRED 170 (0xAA) the same way.
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000C);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AA);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005);

// Bits for SetCooperativeLevel. A caller combines one of the first two with one of the last two;
// nonexclusive foreground access, for example, is 0x2 | 0x4 = 0x6.
constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

// A device's data format; the two standard ones differ by what they report.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDataSize;
};
extern const DIDATAFORMAT c_dfDIKeyboard;  // 256 key bytes, 0x80 = held
extern const DIDATAFORMAT c_dfDIMouse;     // DIMOUSESTATE

// The axes hold motion, not a screen position, so a caller keeps its own running total. Because a
// read reports the motion since the previous one, two independent readers would split the movement
// between them.
struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    // A button is held when the high bit of its byte is set, so test with & 0x80 as for the
    // keyboard bytes.
    BYTE rgbButtons[4];
};
// Three 4-byte axes and four button bytes give 12 + 4 = 16. If LONG were 8 bytes wide, as a plain
// long is on 64-bit Linux, the build would stop here.
static_assert(sizeof(DIMOUSESTATE) == 16);

// DirectInput expects the data format and cooperative level to be set before Acquire, and
// GetDeviceState to be polled after it. A read can fail later with DIERR_INPUTLOST or
// DIERR_NOTACQUIRED, so a polling loop needs a path that acquires the device again.
struct IDirectInputDevice : PlatformObject {
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Keyboard: 256 bytes. Mouse: a DIMOUSESTATE with the motion since the last read.
    virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;
};
using LPDIRECTINPUTDEVICE = IDirectInputDevice*;

struct IDirectInput : PlatformObject {
    // The device to open is named by a GUID such as GUID_SysKeyboard; the parameter is typed
    // REFIID, but it selects a device, not an interface.
    virtual HRESULT CreateDevice(REFIID device, IDirectInputDevice** out, void* outer) = 0;
};
using LPDIRECTINPUT = IDirectInput*;

HRESULT DirectInputCreate(HINSTANCE instance, DWORD version, IDirectInput** out, void* outer);

// Key codes of the keyboard device.
constexpr uint8_t DIK_ESCAPE = 0x01;
// Codes number key positions, not characters. On this row the code is the digit plus one (DIK_7 is
// 0x08), except that 0 comes after 9, at 0x0B.
constexpr uint8_t DIK_1 = 0x02;
constexpr uint8_t DIK_2 = 0x03;
constexpr uint8_t DIK_3 = 0x04;
constexpr uint8_t DIK_4 = 0x05;
constexpr uint8_t DIK_5 = 0x06;
constexpr uint8_t DIK_6 = 0x07;
constexpr uint8_t DIK_7 = 0x08;
constexpr uint8_t DIK_8 = 0x09;
constexpr uint8_t DIK_9 = 0x0A;
constexpr uint8_t DIK_0 = 0x0B;
constexpr uint8_t DIK_MINUS = 0x0C;
constexpr uint8_t DIK_EQUALS = 0x0D;
constexpr uint8_t DIK_BACK = 0x0E;
constexpr uint8_t DIK_TAB = 0x0F;
// Letters run along the keyboard rows, not through the alphabet: Q to P is 0x10 to 0x19, A starts
// at 0x1E and Z at 0x2C. Turning a character into a code therefore takes a table, not arithmetic.
constexpr uint8_t DIK_Q = 0x10;
constexpr uint8_t DIK_W = 0x11;
constexpr uint8_t DIK_E = 0x12;
constexpr uint8_t DIK_R = 0x13;
constexpr uint8_t DIK_T = 0x14;
constexpr uint8_t DIK_Y = 0x15;
constexpr uint8_t DIK_U = 0x16;
constexpr uint8_t DIK_I = 0x17;
constexpr uint8_t DIK_O = 0x18;
constexpr uint8_t DIK_P = 0x19;
constexpr uint8_t DIK_LBRACKET = 0x1A;
constexpr uint8_t DIK_RBRACKET = 0x1B;
constexpr uint8_t DIK_RETURN = 0x1C;
constexpr uint8_t DIK_LCONTROL = 0x1D;
constexpr uint8_t DIK_A = 0x1E;
constexpr uint8_t DIK_S = 0x1F;
constexpr uint8_t DIK_D = 0x20;
constexpr uint8_t DIK_F = 0x21;
constexpr uint8_t DIK_G = 0x22;
constexpr uint8_t DIK_H = 0x23;
constexpr uint8_t DIK_J = 0x24;
constexpr uint8_t DIK_K = 0x25;
constexpr uint8_t DIK_L = 0x26;
constexpr uint8_t DIK_SEMICOLON = 0x27;
constexpr uint8_t DIK_APOSTROPHE = 0x28;
constexpr uint8_t DIK_GRAVE = 0x29;
constexpr uint8_t DIK_LSHIFT = 0x2A;
constexpr uint8_t DIK_BACKSLASH = 0x2B;
constexpr uint8_t DIK_Z = 0x2C;
constexpr uint8_t DIK_X = 0x2D;
constexpr uint8_t DIK_C = 0x2E;
constexpr uint8_t DIK_V = 0x2F;
constexpr uint8_t DIK_B = 0x30;
constexpr uint8_t DIK_N = 0x31;
constexpr uint8_t DIK_M = 0x32;
constexpr uint8_t DIK_COMMA = 0x33;
constexpr uint8_t DIK_PERIOD = 0x34;
constexpr uint8_t DIK_SLASH = 0x35;
constexpr uint8_t DIK_RSHIFT = 0x36;
constexpr uint8_t DIK_MULTIPLY = 0x37;
constexpr uint8_t DIK_LMENU = 0x38;
constexpr uint8_t DIK_SPACE = 0x39;
constexpr uint8_t DIK_CAPITAL = 0x3A;
constexpr uint8_t DIK_F1 = 0x3B;
constexpr uint8_t DIK_F2 = 0x3C;
constexpr uint8_t DIK_F3 = 0x3D;
constexpr uint8_t DIK_F4 = 0x3E;
constexpr uint8_t DIK_F5 = 0x3F;
constexpr uint8_t DIK_F6 = 0x40;
constexpr uint8_t DIK_F7 = 0x41;
constexpr uint8_t DIK_F8 = 0x42;
constexpr uint8_t DIK_F9 = 0x43;
constexpr uint8_t DIK_F10 = 0x44;
constexpr uint8_t DIK_NUMLOCK = 0x45;
constexpr uint8_t DIK_SCROLL = 0x46;
// The keypad is numbered from its top row down, so the digits are not in order. Adding to
// DIK_NUMPAD1 works as far as 3; one step more, 0x52, is DIK_NUMPAD0.
constexpr uint8_t DIK_NUMPAD7 = 0x47;
constexpr uint8_t DIK_NUMPAD8 = 0x48;
constexpr uint8_t DIK_NUMPAD9 = 0x49;
constexpr uint8_t DIK_SUBTRACT = 0x4A;
constexpr uint8_t DIK_NUMPAD4 = 0x4B;
constexpr uint8_t DIK_NUMPAD5 = 0x4C;
constexpr uint8_t DIK_NUMPAD6 = 0x4D;
constexpr uint8_t DIK_ADD = 0x4E;
constexpr uint8_t DIK_NUMPAD1 = 0x4F;
constexpr uint8_t DIK_NUMPAD2 = 0x50;
constexpr uint8_t DIK_NUMPAD3 = 0x51;
constexpr uint8_t DIK_NUMPAD0 = 0x52;
constexpr uint8_t DIK_DECIMAL = 0x53;
// F11 does not follow F10: 0x44 + 1 is DIK_NUMLOCK. A loop over the function keys has to treat F1
// to F10 and F11 to F12 as two ranges.
constexpr uint8_t DIK_F11 = 0x57;
constexpr uint8_t DIK_F12 = 0x58;
// From here on, several codes are a main-block or keypad code with 0x80 added: Enter 0x1C becomes
// 0x9C, left Control 0x1D becomes right Control 0x9D. They still fit a byte and so index the
// 256-byte key state directly.
constexpr uint8_t DIK_NUMPADENTER = 0x9C;
constexpr uint8_t DIK_RCONTROL = 0x9D;
constexpr uint8_t DIK_DIVIDE = 0xB5;
constexpr uint8_t DIK_SYSRQ = 0xB7;
constexpr uint8_t DIK_RMENU = 0xB8;
constexpr uint8_t DIK_PAUSE = 0xC5;
// The navigation keys pair with the keypad in the same way: 0x47 (keypad 7) + 0x80 = 0xC7, and
// keypad 8 gives DIK_UP, 0xC8.
constexpr uint8_t DIK_HOME = 0xC7;
constexpr uint8_t DIK_UP = 0xC8;
constexpr uint8_t DIK_PRIOR = 0xC9;
constexpr uint8_t DIK_LEFT = 0xCB;
constexpr uint8_t DIK_RIGHT = 0xCD;
constexpr uint8_t DIK_END = 0xCF;
constexpr uint8_t DIK_DOWN = 0xD0;
constexpr uint8_t DIK_NEXT = 0xD1;
constexpr uint8_t DIK_INSERT = 0xD2;
constexpr uint8_t DIK_DELETE = 0xD3;
constexpr uint8_t DIK_LWIN = 0xDB;
constexpr uint8_t DIK_RWIN = 0xDC;
constexpr uint8_t DIK_APPS = 0xDD;
