// One whole WAV file in a secondary DirectSound buffer with volume,
// frequency, pan and 3D control. A buffer whose load failed holds nothing and
// answers every operation with its failure value, so a missing or broken
// file silences that one sound. Reports failure by result, logs nothing.
#pragma once

#include "LIBWIN/sound/SoundControls.h"
#include "LIBWIN/sound/ocMixer.h"

class Sound3DBuffer {
  public:
    Sound3DBuffer();
    ~Sound3DBuffer();
    Sound3DBuffer(const Sound3DBuffer&) = delete;
    Sound3DBuffer& operator=(const Sound3DBuffer&) = delete;

    int Load(ocMixer* mixer, const char* path);
    void Release();
    int Play(int loop);
    int Stop();
    int StopAndRewind();
    int SetVolume(LONG volume, LONG coneOutsideVolume);
    int SetFrequency(DWORD hz);
    int SetPosition(DWORD byteOffset);
    LONG GetVolume();
    int GetStatus();
    int GetFrequency();
    int Enable3D(int on);
    int SetConeAngles(DWORD inside, DWORD outside);
    int SetDistances(float minimum, float maximum);
    int SetConeOrientation(float x, float y, float z);
    int Set3DPosition(float x, float y, float z);

    HRESULT GetLastResult() const { return result; }
    bool IsLoaded() const { return buffer != nullptr; }

  private:
    int CreateBuffer(IDirectSound* device, const WAVEFORMATEX* sourceFormat, DWORD size);
    sound_controls::Target Controls() { return {buffer, buffer3D, &result}; }

    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* buffer3D = nullptr;
    std::atomic<HRESULT> result{0};
    ocMixer* owner = nullptr;
};
