// Temporary bodies of the sound and network calls the fight and the landing
// make, until the sound banks and the in-game network messages land.
#include "oc/net/OcNetMessages.h"
#include "oc/sound/OcSoundBanks.h"

// filled in by the sound banks code
void OC_PlayEffectIfIdle(int32_t) {}
// filled in by the sound banks code
uint32_t OC_GetSoundStatus(int32_t, int32_t) {
    return 0;
}
// filled in by the in-game network message code: nothing is sent
int OC_NetSendCatch(const OcCatchRecord*) {
    return 0;
}
