// What the in-game screens read of the input and the kind of run, in one
// place: keys by DirectInput code (a press counts once, when the key is let
// go), the pointer and the left mouse button.
#pragma once

#include <cstdint>

#include "LIBWIN/input/Input.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcShellState.h"

inline bool SinglePlay() {
    return g_GameMode == 0;
}
inline bool TournamentPlay() {
    return g_GameMode == 1;
}
inline bool NetworkPlay() {
    return g_GameMode == 2;
}

inline bool KeyReleased(int code) {
    return g_Keyboard && g_Keyboard->KeyReleased(code);
}
inline bool KeyHeld(int code) {
    return g_Keyboard && g_Keyboard->KeyDown(code);
}
inline bool LeftButtonHeld() {
    return g_Mouse && (g_Mouse->button0 & 0x80);
}
inline OcScreenPoint PointerPosition() {
    return g_Mouse ? OcScreenPoint{g_Mouse->x, g_Mouse->y} : OcScreenPoint{};
}

// Empties the three chat and news lines.
void ClearChatLines();
