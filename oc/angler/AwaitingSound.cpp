// Temporary bodies of the sound banks, until the sound code lands: silence.
#include "oc/sound/OcSoundBanks.h"

// filled in by the sound banks code
int32_t g_FightMusic = -1;
// filled in by the sound banks code
void OC_PlayBgm(int32_t, int32_t) {}
// filled in by the sound banks code
void OC_StopBgm(int32_t) {}
// filled in by the sound banks code
void OC_StopEffect(int32_t) {}
// filled in by the sound banks code
void OC_PlayVoice(int32_t) {}
// filled in by the sound banks code
void OC_PlayVoiceIfIdle(int32_t) {}
// filled in by the sound banks code
void OC_StopAllSounds() {}
// filled in by the sound banks code
void OC_SetEffectFrequency(int32_t, int32_t) {}
// filled in by the sound banks code
void OC_SetEffectPosition(int32_t, const Vec3&, const Vec3&) {}
// filled in by the sound banks code
void OC_UpdateListener() {}
