// The screens' button click: "click.wav" of the effect bank, played flat (no
// 3D) at the effect volume. Without a sound device there is no click.
#include <algorithm>

#include "LIBWIN/sound/Sound3DBuffer.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcPaths.h"
#include "oc/sound/OcSoundBanks.h"

Sound3DBuffer* OC_LoadClickSound() {
    if (g_SoundDevice == nullptr) return nullptr;
    char path[OC_PATH_SIZE];
    if (OC_MakeSoundFilePath("EFFECT", "click.wav", path) != 0) return nullptr;
    auto* sound = new Sound3DBuffer;
    if (!sound->Load(g_SoundDevice, path)) {
        delete sound;
        return nullptr;
    }
    sound->Enable3D(0);
    const float level = std::min(g_EffectsVolume, 1.0f);
    const auto volume = static_cast<LONG>(level * 5000.0f - 5000.0f);
    sound->SetVolume(volume, volume);
    return sound;
}

void OC_RestartClickSound(Sound3DBuffer* sound) {
    if (sound == nullptr) return;
    sound->SetPosition(0);
    sound->Play(0);
}

void OC_DeleteClickSound(Sound3DBuffer* sound) {
    delete sound;
}
