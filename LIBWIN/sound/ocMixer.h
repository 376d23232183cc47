// The sound device: the default DirectSound device, its looping primary
// buffer in the fixed output format (PCM, 22050 Hz, 16-bit stereo) and the 3D
// listener. At most one exists at a time; a null device pointer in the game
// means it runs silent. Reports failure by result, logs nothing.
#pragma once

#include "platform/dsound.h"

class ocMixer {
  public:
    ocMixer();
    ~ocMixer();
    ocMixer(const ocMixer&) = delete;
    ocMixer& operator=(const ocMixer&) = delete;

    // 1 success, 0 failure. A second Create on a created device releases it and fails.
    int Create(HWND window);
    void Release();
    int SetListenerPosition(float x, float y, float z);
    int SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ);
    IDirectSound* GetDirectSound() const { return device; }
    HRESULT GetLastResult() const { return result; }

  private:
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    IDirectSound3DListener* listener = nullptr;
    HRESULT result = 0;
};
