// Game mode's sound: one sound device and three banks played by number. BGM
// holds two music streams, EFFECT eight effects (two placed in 3D), VOICE
// thirty-six spoken lines. OC_InitSound builds everything when game mode's
// objects are created and OC_ShutdownSound frees it; every other function
// does nothing at all (or returns 0) without a sound device.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/sound/Sound3DBuffer.h"
#include "LIBWIN/sound/StreamSound3DBuffer.h"
#include "LIBWIN/sound/ocMixer.h"
#include "platform/windows.h"

// The sound device; null = sound disabled. The front end uses the same
// global for its own device in menu mode.
extern ocMixer* g_SoundDevice;
extern StreamSound3DBuffer* g_BgmStreams;  // 2
extern Sound3DBuffer* g_EffectBuffers;     // 8
extern Sound3DBuffer* g_VoiceBuffers;      // 36

// Volume settings from 0 to 1 (1.0 at program start), set by the front end
// and read when the banks load.
extern float g_MusicVolume;
extern float g_EffectsVolume;
extern float g_VoiceVolume;

// 0 success, -1 failure (sound disabled).
int OC_InitSound(HWND window);
void OC_ShutdownSound();
int OC_LoadBgm();
int OC_LoadEffects();
int OC_LoadVoices();

// Plays BGM stream i from the start with the table's loop flag; the second argument is ignored.
void OC_PlayBgm(int32_t i, int32_t ignored);
void OC_StopBgm(int32_t i);
// Rewinds EFFECT i to byte 0 unless keepPosition is non-zero, then plays it.
void OC_PlayEffect(int32_t i, int32_t keepPosition);
void OC_PlayEffectIfIdle(int32_t i);
void OC_StopEffect(int32_t i);
// Plays VOICE i once from its start unless it is playing.
void OC_PlayVoice(int32_t i);
void OC_PlayVoiceIfIdle(int32_t i);
void OC_StopAllSounds();
// bank 0: EFFECT i's status flags; bank 1: VOICE i's; any other bank: 0.
uint32_t OC_GetSoundStatus(int32_t bank, int32_t i);
// bank 0 EFFECT, 1 VOICE: volume and cone-outside volume from the levels; bank 2 BGM: from level.
void OC_SetSoundVolume(int32_t bank, int32_t i, float level, float coneLevel);
// Clamped to 100..100000 Hz.
void OC_SetEffectFrequency(int32_t i, int32_t hz);
void OC_UpdateListener();
void OC_SetEffectPosition(int32_t i, const Vec3& direction, const Vec3& position);

// A level from 0 to 1 as a volume in hundredths of a decibel: (level - 1) x 10000, truncated.
LONG OC_LevelToVolume(float level);
// A volume scaled by a setting: (v + 5000) x setting - 5000, truncated.
LONG OC_ScaleVolume(LONG volume, float setting);
