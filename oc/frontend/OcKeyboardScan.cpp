/*
 * Reduces the raw key-state bytes to two held keys, their changes since the previous call and a
 * flag that a character is due, then looks the character up in tables built at compile time. Scan
 * updates that state and the caps lock; Character and CharacterCapsOnly only read it, so Scan has
 * to run first in each frame. A caller acts on the character only while characterDue is set.
 */
#include "oc/frontend/OcKeyboardScan.h"

#include <array>

namespace {

constexpr int kCapsLockCode = 58;

struct KeyTables {
    std::array<char, kScannedKeys> upper{};
    std::array<char, kScannedKeys> lower{};
};

// Key k is DirectInput code k + 1.
constexpr KeyTables BuildKeyTables() {
    KeyTables t;
    auto same = [&t](int code, char c) { t.upper[code - 1] = t.lower[code - 1] = c; };
    auto letters = [&t](int firstCode, const char* row) {
        for (int i = 0; row[i]; ++i) {
            t.upper[firstCode - 1 + i] = row[i];
            t.lower[firstCode - 1 + i] = static_cast<char>(row[i] - 'A' + 'a');
        }
    };
    const char* digits = "1234567890";
    for (int i = 0; i < 10; ++i) same(2 + i, digits[i]);
    same(12, '-');
    same(13, '=');
    same(14, 8);
    letters(16, "QWERTYUIOP");
    same(28, 13);
    letters(30, "ASDFGHJKL");
    same(40, '\'');
    same(41, '`');
    // The lower entry stays 0, so this key gives a character only from the upper table.
    t.upper[43 - 1] = '/';
    letters(44, "ZXCVBNM");
    same(51, ',');
    same(52, '.');
    same(55, '*');
    same(57, ' ');
    return t;
}

constexpr KeyTables kTables = BuildKeyTables();

bool IsShift(int key) {
    return key == kKeyLeftShift || key == kKeyRightShift;
}

}  // namespace

char OC_KeyCharacter(int key, bool upper) {
    if (key < 0 || key >= kScannedKeys) return 0;
    return upper ? kTables.upper[key] : kTables.lower[key];
}

Timer g_BackspaceTimer;

void OcKeyScan::Scan(const uint8_t* keys, uint32_t mouseButton, uint32_t now, Timer& backspace) {
    // Signed, and from the held state only, so a release is always -1.
    const int button = mouseButton ? 1 : 0;
    mouseDelta = button - previousMouse;
    previousMouse = button;

    // Code 0 is no key; codes above 57 lie outside the character tables.
    key1 = key2 = 0;
    // Ascending order makes key1 the lowest held code, while key2 is overwritten until it holds
    // the highest. Shift with A gives 29 and 41, shift with Z gives 41 and 43, so shift can land
    // in either one.
    for (int code = 1; code <= 57; ++code) {
        if (!(keys[code] & 0x80)) continue;
        if (key1 == 0)
            key1 = code - 1;
        else
            key2 = code - 1;
    }

    if (keys[kCapsLockCode] & 0x80) {
        capsLatch = true;
    } else if (capsLatch) {
        // The lock flips on release, so holding the key down cannot toggle it every frame.
        capsLatch = false;
        capsLock = !capsLock;
    }

    key1Unchanged = key1 == previousKey1;
    previousKey1 = key1;
    key2Unchanged = key2 == previousKey2;
    previousKey2 = key2;

    characterDue = key1 != 0 && !key1Unchanged;
    // With shift already held as key1, pressing Z changes only key2 and would otherwise go
    // unnoticed.
    if (!characterDue && key1 != 0 && !key2Unchanged && (IsShift(key1) || IsShift(key2))) characterDue = true;

    // The unsigned difference stays right when the millisecond clock wraps.
    if (key1 == kKeyBackspace && now - backspace.start >= backspace.duration) {
        backspace.start = now;
        backspace.duration = kBackspaceRepeatMs;
        backspace.running = 1;
        characterDue = true;
    }
}

char OcKeyScan::Character() const {
    char c = OC_KeyCharacter(key1, capsLock);
    if (IsShift(key1)) {
        if (key2 != 0) c = OC_KeyCharacter(key2, !capsLock);
    } else if (IsShift(key2) && key1 != 0) {
        c = OC_KeyCharacter(key1, !capsLock);
    }
    return c;
}

char OcKeyScan::CharacterCapsOnly() const {
    return OC_KeyCharacter(key1, capsLock);
}
