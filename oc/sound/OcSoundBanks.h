// The game's sound banks: background music streams, effects and voices.
// Every call does nothing while sound is disabled.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Vec3.h"

void OC_PlayBgm(int i, int ignored);
void OC_StopBgm(int i);
void OC_PlayEffect(int i, int keepPosition);
void OC_StopEffect(int i);
void OC_PlayVoice(int i);
void OC_PlayVoiceIfIdle(int i);
void OC_StopAllSounds();
void OC_SetEffectFrequency(int i, int hz);
void OC_SetEffectPosition(int i, const Vec3& direction, const Vec3& position);
void OC_UpdateListener();

// The playing music stream's index, or -1 when none.
extern int32_t g_FightMusic;
