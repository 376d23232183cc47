/*
 * Brings up DirectSound in a fixed order: device, cooperative level, primary buffer, output
 * format, listener, then looping playback. A failure at any step stores its code in result and
 * releases what was already made, so the mixer is either complete or empty. The listener setters
 * return 0 until Create has succeeded.
 */
#include "LIBWIN/sound/ocMixer.h"

#include "platform/windialogs.h"

ocMixer::ocMixer() = default;

ocMixer::~ocMixer() {
    Release();
}

int ocMixer::Create(HWND window) {
    if (device) {
        Release();
        return 0;
    }
    auto fail = [this] {
        Release();
        return 0;
    };
    if (FAILED(result = DirectSoundCreate(nullptr, &device, nullptr))) {
        device = nullptr;
        return fail();
    }
    if (!window) window = GetForegroundWindow();
    if (!window) window = GetDesktopWindow();
    // Must come before SetFormat, which DirectSound refuses at the normal cooperative level.
    if (FAILED(result = device->SetCooperativeLevel(window, DSSCL_EXCLUSIVE))) return fail();

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    // The 3D flag is what lets the primary buffer supply the listener interface below.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    if (FAILED(result = device->CreateSoundBuffer(&desc, &primary, nullptr))) {
        primary = nullptr;
        return fail();
    }
    // 4 bytes a block is two channels of 16 bits; 22050 blocks make 88200 bytes a second.
    WAVEFORMATEX output{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    if (FAILED(result = primary->SetFormat(&output))) return fail();
    if (FAILED(result = primary->QueryInterface(IID_IDirectSound3DListener,
                                                reinterpret_cast<LPVOID*>(&listener)))) {
        listener = nullptr;
        return fail();
    }
    if (FAILED(result = primary->Play(0, 0, DSBPLAY_LOOPING))) return fail();
    return 1;
}

// Goes in reverse order of creation and keeps result, so the failure code outlives the cleanup.
void ocMixer::Release() {
    if (listener) listener->Release();
    listener = nullptr;
    if (primary) {
        primary->Stop();
        primary->Release();
    }
    primary = nullptr;
    if (device) device->Release();
    device = nullptr;
}

int ocMixer::SetListenerPosition(float x, float y, float z) {
    if (!listener) return 0;
    result = listener->SetPosition(x, y, z, DS3D_IMMEDIATE);
    return SUCCEEDED(result) ? 1 : 0;
}

int ocMixer::SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                                    float topZ) {
    if (!listener) return 0;
    result = listener->SetOrientation(frontX, frontY, frontZ, topX, topY, topZ, DS3D_IMMEDIATE);
    return SUCCEEDED(result) ? 1 : 0;
}
