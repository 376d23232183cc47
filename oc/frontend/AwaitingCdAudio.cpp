// Temporary stand-ins until the CD-audio player is built.
#include "oc/frontend/OcCdAudio.h"

// filled in by the CD audio code
int SetCdVolume(uint16_t, uint16_t) {
    return 0;
}
