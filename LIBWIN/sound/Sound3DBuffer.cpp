/*
 * Holds a complete sound in one DirectSound buffer, so that playing it needs no feeding. Load
 * opens a local WaveSource, lets CreateBuffer make the buffer and its 3D interface, and copies all
 * the samples under one lock; the source is gone when Load returns. The transport methods call the
 * buffer directly, while the volume, frequency and 3D methods pass Controls() to the shared
 * sound_controls functions. Both routes leave the platform's last answer in result.
 */
#include "LIBWIN/sound/Sound3DBuffer.h"

#include "LIBWIN/sound/WaveSource.h"

Sound3DBuffer::Sound3DBuffer() = default;

Sound3DBuffer::~Sound3DBuffer() {
    Release();
}

// On failure the buffer may already exist without its 3D interface; Load then calls Release, which
// clears whichever part was made.
int Sound3DBuffer::CreateBuffer(IDirectSound* device, const WAVEFORMATEX* sourceFormat, DWORD size) {
    // Only a format the players can use, and a size the file held.
    if (!sound_controls::PlayableFormat(sourceFormat) || size == 0) return 0;
    // The format is rebuilt from channels, rate and sample width, and the other fields are
    // derived: stereo 16-bit at 22050 Hz gives a block of 4 bytes and 88200 bytes per second.
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = sourceFormat->nChannels;
    format.nSamplesPerSec = sourceFormat->nSamplesPerSec;
    format.wBitsPerSample = sourceFormat->wBitsPerSample;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    // DirectSound grants only the controls asked for at creation. Without CTRL3D the query for the
    // 3D interface below would fail, and without the others so would the matching setters.
    desc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = size;
    desc.lpwfxFormat = &format;
    if (FAILED(result = device->CreateSoundBuffer(&desc, &buffer, nullptr))) {
        buffer = nullptr;
        return 0;
    }
    if (FAILED(result =
                   buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<LPVOID*>(&buffer3D)))) {
        buffer3D = nullptr;
        return 0;
    }
    return 1;
}

int Sound3DBuffer::Load(ocMixer* mixer, const char* path) {
    if (!mixer || !mixer->GetDirectSound()) return 0;
    // Loading over a loaded sound empties the object and returns 0; a further call can then load.
    if (buffer) {
        Release();
        return 0;
    }
    WaveSource source;
    if (!source.OpenFile(path)) return 0;
    owner = mixer;
    const DWORD size = source.GetDataSize();
    if (!CreateBuffer(mixer->GetDirectSound(), source.GetFormat(), size)) {
        Release();
        return 0;
    }
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    result = buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0);
    // Lost buffer memory must be restored before it can be locked, so the lock is tried once more
    // after Restore.
    if (result == DSERR_BUFFERLOST) {
        if (FAILED(result = buffer->Restore())) {
            Release();
            return 0;
        }
        result = buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0);
    }
    if (FAILED(result)) {
        Release();
        return 0;
    }
    // The whole data lands in the first part: the lock starts at 0 and spans the buffer.
    uint32_t read = bytes1 == size ? source.ReadDirect(part1, size) : 0;
    // Unlocks before looking at the read result, so that a failed read does not leave the buffer
    // locked.
    buffer->Unlock(part1, bytes1, part2, bytes2);
    if (read == 0) {
        Release();
        return 0;
    }
    return 1;
}

// Nulling each pointer makes a repeated call harmless, which lets Load's failure paths and the
// destructor share it. The last result is kept for GetLastResult.
void Sound3DBuffer::Release() {
    if (buffer3D) buffer3D->Release();
    buffer3D = nullptr;
    if (buffer) {
        buffer->Stop();
        buffer->Release();
    }
    buffer = nullptr;
}

// Starts at the buffer's current position, so after Stop it resumes there; StopAndRewind is what
// makes the next Play begin at the start.
int Sound3DBuffer::Play(int loop) {
    if (!buffer) return 0;
    result = buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
    return SUCCEEDED(result) ? 1 : 0;
}

int Sound3DBuffer::Stop() {
    if (!buffer) return 0;
    result = buffer->Stop();
    return SUCCEEDED(result) ? 1 : 0;
}

int Sound3DBuffer::StopAndRewind() {
    if (!Stop()) return 0;
    result = buffer->SetCurrentPosition(0);
    return SUCCEEDED(result) ? 1 : 0;
}

int Sound3DBuffer::SetPosition(DWORD byteOffset) {
    if (!buffer) return 0;
    result = buffer->SetCurrentPosition(byteOffset);
    return SUCCEEDED(result) ? 1 : 0;
}

int Sound3DBuffer::SetVolume(LONG volume, LONG coneOutsideVolume) {
    return sound_controls::SetVolume(Controls(), volume, coneOutsideVolume);
}
int Sound3DBuffer::SetFrequency(DWORD hz) {
    return sound_controls::SetFrequency(Controls(), hz);
}
LONG Sound3DBuffer::GetVolume() {
    return sound_controls::GetVolume(Controls());
}
int Sound3DBuffer::GetStatus() {
    return sound_controls::GetStatus(Controls());
}
int Sound3DBuffer::GetFrequency() {
    return sound_controls::GetFrequency(Controls());
}
int Sound3DBuffer::Enable3D(int on) {
    return sound_controls::Enable3D(Controls(), on);
}
int Sound3DBuffer::SetConeAngles(DWORD inside, DWORD outside) {
    return sound_controls::SetConeAngles(Controls(), inside, outside);
}
int Sound3DBuffer::SetDistances(float minimum, float maximum) {
    return sound_controls::SetDistances(Controls(), minimum, maximum);
}
int Sound3DBuffer::SetConeOrientation(float x, float y, float z) {
    return sound_controls::SetConeOrientation(Controls(), x, y, z);
}
int Sound3DBuffer::Set3DPosition(float x, float y, float z) {
    return sound_controls::Set3DPosition(Controls(), x, y, z);
}
