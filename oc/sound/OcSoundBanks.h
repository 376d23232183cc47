// The game's sound banks: background music streams, effects and voices.
// Every call does nothing (or returns 0) without a sound device.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Vec3.h"
#include "platform/windows.h"

extern float g_MusicVolume;
extern float g_EffectsVolume;
extern float g_VoiceVolume;

// 0 success, -1 failure (sound disabled).
int OC_InitSound(HWND window);
void OC_ShutdownSound();
// Rewinds effect i unless keepPosition is non-zero, then plays it.
void OC_PlayEffect(int32_t i, int32_t keepPosition);
// Rewinds and plays effect i only when it is not already playing.
void OC_PlayEffectIfIdle(int32_t i);
// Bank 0: effect i's status, bank 1: voice i's; 0 for any other bank.
uint32_t OC_GetSoundStatus(int32_t bank, int32_t i);
inline constexpr uint32_t kSoundStatusPlaying = 0x00000001;
void OC_PlayBgm(int32_t i, int32_t ignored);
void OC_StopBgm(int32_t i);
void OC_StopEffect(int32_t i);
void OC_PlayVoice(int32_t i);
void OC_PlayVoiceIfIdle(int32_t i);
// Stops both music streams and stops and rewinds every effect and voice.
void OC_StopAllSounds();
// Clamped to 100..100000 Hz.
void OC_SetEffectFrequency(int32_t i, int32_t hz);
// The effect's cone direction, then its 3D position.
void OC_SetEffectPosition(int32_t i, const Vec3& direction, const Vec3& position);
// The 3D listener on the game camera.
void OC_UpdateListener();

// The playing music stream's index, or -1 when none.
extern int32_t g_FightMusic;
