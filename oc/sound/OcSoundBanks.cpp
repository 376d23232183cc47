/*
 * Loads the music, effect and voice banks and plays them by number. OC_InitSound creates the
 * device and then the banks; if a bank fails, everything is released again. The play, stop and
 * volume calls look entries up through one checked function, so they do nothing when sound is off
 * or a number is out of range. Volumes are set from the three volume settings while loading.
 */
#include "oc/sound/OcSoundBanks.h"

#include <algorithm>
#include <string>

#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/log/LogFile.h"
#include "oc/mode/OcGameMode.h"
#include "oc/shell/OcPaths.h"
#include "oc/sound/OcSoundBankTables.h"

ocMixer* g_SoundDevice = nullptr;
StreamSound3DBuffer* g_BgmStreams = nullptr;
Sound3DBuffer* g_EffectBuffers = nullptr;
Sound3DBuffer* g_VoiceBuffers = nullptr;

float g_MusicVolume = 1.0f;
float g_EffectsVolume = 1.0f;
float g_VoiceVolume = 1.0f;

namespace {

constexpr int32_t kMinFrequency = 100;
constexpr int32_t kMaxFrequency = 100000;

// A bank entry, or null without a device or for a number outside the bank.
template <typename Buffer>
Buffer* Entry(Buffer* bank, int count, int32_t i) {
    // The device test is what turns these calls into no-ops after a failed start or a shutdown.
    if (!g_SoundDevice || !bank || i < 0 || i >= count) return nullptr;
    return &bank[i];
}

Sound3DBuffer* Effect(int32_t i) {
    return Entry(g_EffectBuffers, kEffectCount, i);
}
Sound3DBuffer* Voice(int32_t i) {
    return Entry(g_VoiceBuffers, kVoiceCount, i);
}
StreamSound3DBuffer* Bgm(int32_t i) {
    return Entry(g_BgmStreams, kBgmCount, i);
}

bool IsPlaying(Sound3DBuffer& buffer) {
    int status = buffer.GetStatus();
    // A status of -1 has all bits set and would pass the flag test as playing, so it is excluded
    // first.
    return status != -1 && (status & DSBSTATUS_PLAYING);
}

// The bank's file: the bank folder, the entry's name and ".WAV".
std::string BankFile(const char* folder, const char* name) {
    char path[OC_PATH_SIZE];
    if (OC_MakeSoundFilePath(folder, (std::string(name) + ".WAV").c_str(), path) != 0) return {};
    return path;
}

}  // namespace

// Maps 1.0 to 0, 0.5 to -5000 and 0.0 to -10000, the range of DirectSound volumes in hundredths of
// a decibel.
LONG OC_LevelToVolume(float level) {
    return static_cast<LONG>((level - 1.0f) * 10000.0f);
}

// Scales the distance above -5000: volume 0 gives -2500 at setting 0.5 and -5000 at setting 0. A
// volume of -5000 stays there at any setting.
LONG OC_ScaleVolume(LONG volume, float setting) {
    return static_cast<LONG>(static_cast<float>(volume + 5000) * setting - 5000.0f);
}

int OC_InitSound(HWND window) {
    if (!window) return -1;
    g_SoundDevice = new ocMixer;
    g_SoundDevice->Create(window);
    // Loading stops at the first bank that fails. The shutdown below then also frees a bank that
    // is only partly loaded, so the loaders return -1 without cleaning up.
    if (OC_LoadBgm() == 0 && OC_LoadEffects() == 0 && OC_LoadVoices() == 0) return 0;
    g_Log.Print("Sound Initialize failed!\n");
    g_Log.Print("Sound disabled.\n");
    OC_ShutdownSound();
    return -1;
}

int OC_LoadBgm() {
    g_BgmStreams = new StreamSound3DBuffer[kBgmCount];
    const LONG volume = OC_ScaleVolume(0, g_MusicVolume);
    for (int i = 0; i < kBgmCount; ++i) {
        StreamSound3DBuffer& stream = g_BgmStreams[i];
        if (!stream.OpenFile(g_SoundDevice, BankFile("BGM", kBgmTable[i].file).c_str())) return -1;
        stream.SetVolume(volume, 0);
        stream.Enable3D(0);
    }
    return 0;
}

int OC_LoadEffects() {
    g_EffectBuffers = new Sound3DBuffer[kEffectCount];
    for (int i = 0; i < kEffectCount; ++i) {
        Sound3DBuffer& effect = g_EffectBuffers[i];
        if (!effect.Load(g_SoundDevice, BankFile("EFFECT", kEffectTable[i].file).c_str())) return -1;
        effect.Enable3D(kEffectTable[i].placed ? 1 : 0);
    }
    // These base levels must come before the loop below, which reads each volume back and scales
    // it; set afterwards, they would overwrite the scaled values.
    OC_SetSoundVolume(0, 4, 0.99f, 1.0f);
    OC_SetSoundVolume(0, 7, 0.5f, 1.0f);
    for (int i = 0; i < kEffectCount; ++i) {
        Sound3DBuffer& effect = g_EffectBuffers[i];
        effect.SetVolume(OC_ScaleVolume(effect.GetVolume(), g_EffectsVolume), 0);
    }
    return 0;
}

int OC_LoadVoices() {
    g_VoiceBuffers = new Sound3DBuffer[kVoiceCount];
    for (int i = 0; i < kVoiceCount; ++i) {
        Sound3DBuffer& voice = g_VoiceBuffers[i];
        if (!voice.Load(g_SoundDevice, BankFile("VOICE", kVoiceTable[i]).c_str())) return -1;
        voice.Enable3D(0);
    }
    for (int i = 0; i < kVoiceCount; ++i) {
        Sound3DBuffer& voice = g_VoiceBuffers[i];
        voice.SetVolume(OC_ScaleVolume(voice.GetVolume(), g_VoiceVolume), 0);
    }
    return 0;
}

// Sounds are stopped while the device pointer is still set, because the stop calls need it, and
// the buffers go before the device they were loaded on. Clearing the pointers makes a second call
// harmless.
void OC_ShutdownSound() {
    if (!g_SoundDevice) return;
    OC_StopAllSounds();
    delete[] g_EffectBuffers;
    g_EffectBuffers = nullptr;
    delete[] g_VoiceBuffers;
    g_VoiceBuffers = nullptr;
    delete[] g_BgmStreams;  // each stream ends its refill thread
    g_BgmStreams = nullptr;
    delete g_SoundDevice;
    g_SoundDevice = nullptr;
}

void OC_PlayBgm(int32_t i, int32_t) {
    if (StreamSound3DBuffer* stream = Bgm(i)) stream->Play(0, kBgmTable[i].loop ? 1 : 0);
}

void OC_StopBgm(int32_t i) {
    if (StreamSound3DBuffer* stream = Bgm(i)) stream->Stop();
}

// With keepPosition nonzero the sound continues from its current position instead of the start.
void OC_PlayEffect(int32_t i, int32_t keepPosition) {
    Sound3DBuffer* effect = Effect(i);
    if (!effect) return;
    if (!keepPosition) effect->SetPosition(0);
    effect->Play(kEffectTable[i].loop ? 1 : 0);
}

// Can be called repeatedly for a looping sound without restarting it.
void OC_PlayEffectIfIdle(int32_t i) {
    Sound3DBuffer* effect = Effect(i);
    if (!effect || IsPlaying(*effect)) return;
    effect->SetPosition(0);
    effect->Play(kEffectTable[i].loop ? 1 : 0);
}

void OC_StopEffect(int32_t i) {
    if (Sound3DBuffer* effect = Effect(i)) effect->StopAndRewind();
}

// A voice already playing is left to finish, so a repeated request neither restarts nor queues it.
void OC_PlayVoice(int32_t i) {
    Sound3DBuffer* voice = Voice(i);
    if (!voice || IsPlaying(*voice)) return;
    voice->SetPosition(0);
    voice->Play(0);
}

void OC_PlayVoiceIfIdle(int32_t i) {
    OC_PlayVoice(i);
}

void OC_StopAllSounds() {
    if (!g_SoundDevice) return;
    for (int i = 0; i < kBgmCount; ++i) OC_StopBgm(i);
    for (int i = 0; i < kEffectCount; ++i) OC_StopEffect(i);
    for (int i = 0; i < kVoiceCount; ++i) {
        if (Sound3DBuffer* voice = Voice(i)) voice->StopAndRewind();
    }
}

// Bank 0 is effects and bank 1 voices; others return 0, as does a missing entry. A buffer status
// of -1 comes back as 0xFFFFFFFF, so test for it before testing flags.
uint32_t OC_GetSoundStatus(int32_t bank, int32_t i) {
    Sound3DBuffer* buffer = bank == 0 ? Effect(i) : bank == 1 ? Voice(i) : nullptr;
    if (!buffer) return 0;
    return static_cast<uint32_t>(buffer->GetStatus());
}

// Bank 2 is music, which ignores coneLevel. The level replaces the current volume directly,
// without applying the volume settings.
void OC_SetSoundVolume(int32_t bank, int32_t i, float level, float coneLevel) {
    if (bank == 2) {
        if (StreamSound3DBuffer* stream = Bgm(i)) stream->SetVolume(OC_LevelToVolume(level), 0);
        return;
    }
    Sound3DBuffer* buffer = bank == 0 ? Effect(i) : bank == 1 ? Voice(i) : nullptr;
    if (buffer) buffer->SetVolume(OC_LevelToVolume(level), OC_LevelToVolume(coneLevel));
}

void OC_SetEffectFrequency(int32_t i, int32_t hz) {
    // Clamping before the cast matters: a negative hz would turn into a huge unsigned number, but
    // becomes 100 here.
    if (Sound3DBuffer* effect = Effect(i))
        effect->SetFrequency(static_cast<DWORD>(std::clamp(hz, kMinFrequency, kMaxFrequency)));
}

// Copies the camera's current axes and position, so it has to be called again whenever the camera
// moves.
void OC_UpdateListener() {
    if (!g_SoundDevice || !g_Camera) return;
    const Frame& frame = g_Camera->frame;
    g_SoundDevice->SetListenerOrientation(frame.Forward().x, frame.Forward().y, frame.Forward().z,
                                          frame.Up().x, frame.Up().y, frame.Up().z);
    g_SoundDevice->SetListenerPosition(frame.position.x, frame.position.y, frame.position.z);
}

void OC_SetEffectPosition(int32_t i, const Vec3& direction, const Vec3& position) {
    Sound3DBuffer* effect = Effect(i);
    if (!effect) return;
    effect->SetConeOrientation(direction.x, direction.y, direction.z);
    effect->Set3DPosition(position.x, position.y, position.z);
}
