// Temporary bodies of the sound calls of the screens, filled in by the sound code:
// without a sound device there is no click.
#include "oc/screens/OcGameScreens.h"
#include "oc/sound/OcSoundBanks.h"

// Filled in by the sound code.
Sound3DBuffer* OC_LoadClickSound() {
    return nullptr;
}
void OC_RestartClickSound(Sound3DBuffer*) {}
void OC_DeleteClickSound(Sound3DBuffer*) {}
