// The game's sound banks: background music streams, effects and voices.
// Every call does nothing (or returns 0) without a sound device.
#pragma once

#include <cstdint>

#include "platform/windows.h"

extern float g_MusicVolume;
extern float g_EffectsVolume;
extern float g_VoiceVolume;

// 0 success, -1 failure (sound disabled).
int OC_InitSound(HWND window);
void OC_ShutdownSound();
// Rewinds effect i unless keepPosition is non-zero, then plays it.
void OC_PlayEffect(int32_t i, int32_t keepPosition);
