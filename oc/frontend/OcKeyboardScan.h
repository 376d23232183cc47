// The front end's keyboard scan: the two lowest held keys of the main block,
// caps lock, shift and a slow backspace repeat, recomputed every frame.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/core/Timer.h"

// Keys count as DirectInput code - 1; 0 is no key.
inline constexpr int kKeyBackspace = 13;
inline constexpr int kKeyReturn = 27;
inline constexpr int kKeyLeftShift = 41;
inline constexpr int kKeyRightShift = 53;
inline constexpr int kScannedKeys = 58;
inline constexpr uint32_t kBackspaceRepeatMs = 1000;

// The character of a key from the upper table (caps lock on) or the lower
// one; 0 for a key that gives none.
char OC_KeyCharacter(int key, bool upper);

// Paces the backspace repeat (and the connection screens' searches).
extern Timer g_BackspaceTimer;

struct OcKeyScan {
    int mouseDelta = 0;  // +1 in the frame of a press, -1 of a release
    int previousMouse = 0;
    int key1 = 0, key2 = 0;
    int previousKey1 = 0, previousKey2 = 0;
    bool key1Unchanged = false, key2Unchanged = false;
    bool characterDue = false;
    bool capsLock = false;
    bool capsLatch = false;

    // keys: the 256 key-state bytes; mouseButton: button 0 of the mouse
    // (nonzero while held); now: the millisecond clock.
    void Scan(const uint8_t* keys, uint32_t mouseButton, uint32_t now, Timer& backspace);
    // The character the held keys give, with shift inverting caps lock; 0 for none.
    char Character() const;
    // The character with caps lock only, as the address field takes it.
    char CharacterCapsOnly() const;
};
