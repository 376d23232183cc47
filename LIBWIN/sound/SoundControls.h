// The volume, frequency and 3D controls that whole and streamed sound buffers
// share: the same platform calls, failure values and units. Each answers the
// failure value when there is no buffer and records the platform's result.
#pragma once

#include <atomic>

#include "platform/dsound.h"

namespace sound_controls {

struct Target {
    IDirectSoundBuffer* buffer;
    IDirectSound3DBuffer* buffer3D;
    std::atomic<HRESULT>* result;
};

int SetVolume(Target t, LONG volume, LONG coneOutsideVolume);
int SetFrequency(Target t, DWORD hz);
LONG GetVolume(Target t);    // 1 without a buffer or on failure
int GetStatus(Target t);     // -1 on failure
int GetFrequency(Target t);  // -1 on failure
int Enable3D(Target t, int on);
int SetConeAngles(Target t, DWORD inside, DWORD outside);
int SetDistances(Target t, float minimum, float maximum);
int SetConeOrientation(Target t, float x, float y, float z);
int Set3DPosition(Target t, float x, float y, float z);

// A sample format the buffers accept: PCM layout of 1-2 channels of 8 or 16
// bits at a rate above 0, with block = channels x bits / 8.
bool PlayableFormat(const WAVEFORMATEX* format);

}  // namespace sound_controls
