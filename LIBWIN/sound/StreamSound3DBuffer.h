// A long sound played without loading it whole: a two-second DirectSound
// buffer used as a ring of ten 200 ms chunks, topped up by a refill thread of
// its own from a WaveSource (a WAV file, or an AVI file's audio stream) as
// each chunk is played. Reports where playback stands in the source, in
// bytes or milliseconds, while the thread runs: the stream's lock guards the
// source position, the write offset, the end flag and the source reads.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "LIBWIN/sound/SoundControls.h"
#include "LIBWIN/sound/WaveSource.h"
#include "LIBWIN/sound/ocMixer.h"
#include "platform/winsync.h"

class StreamSound3DBuffer {
  public:
    enum State : int { kEmpty = 0, kPlaying = 1, kStopped = 2, kPaused = 3 };
    static constexpr uint32_t kChunks = 10;

    StreamSound3DBuffer();
    ~StreamSound3DBuffer();
    StreamSound3DBuffer(const StreamSound3DBuffer&) = delete;
    StreamSound3DBuffer& operator=(const StreamSound3DBuffer&) = delete;

    int OpenFile(ocMixer* mixer, const char* path);
    int OpenAviStream(ocMixer* mixer, PAVISTREAM aviStream);
    void Release();

    int Play(uint32_t sourceBytePosition, int loop);
    int PlayFromTime(int32_t milliseconds, int loop);
    int Pause();
    int Stop();
    int32_t GetBytePosition();
    int32_t GetTimePosition();

    int SetVolume(LONG volume, LONG coneOutsideVolume);
    int SetFrequency(DWORD hz);
    LONG GetVolume();
    int GetStatus();
    int GetFrequency();
    int Enable3D(int on);
    int SetConeAngles(DWORD inside, DWORD outside);
    int SetDistances(float minimum, float maximum);
    int SetConeOrientation(float x, float y, float z);
    int Set3DPosition(float x, float y, float z);

    int GetState() const { return state; }
    uint32_t GetChunkSize() const { return chunkSize; }
    uint32_t GetRingSize() const { return ringSize; }
    HRESULT GetLastResult() const { return result; }
    // Chunk bytes for a data rate: 200 ms rounded up to whole blocks.
    static uint32_t ChunkSizeFor(uint32_t bytesPerSecond, uint32_t blockAlign);

  private:
    template <typename OpenSource>
    int Open(ocMixer* mixer, OpenSource open);
    int Prefill(uint32_t sourcePosition, uint32_t newWriteOffset, uint32_t playCursor);
    int FillWholeBuffer();
    // Bytes from the write offset forward to the play cursor; -1 when the cursor cannot be read.
    int64_t GetPlayedBytes();
    void AdvancePosition(uint32_t played);
    int FillFromSource(uint32_t bytes);
    int FillSilence(uint32_t bytes);
    int FillRing(uint32_t bytes, bool fromSource);
    void SilenceWholeRing();
    int StartRefillThread();
    void RefillThread();
    int Refill(uint32_t played);
    void EndThread();
    void CloseEvents();
    sound_controls::Target Controls() { return {buffer, buffer3D, &result}; }

    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* buffer3D = nullptr;
    IDirectSoundNotify* notify = nullptr;
    std::mutex lock;
    HANDLE notifyEvent = nullptr;
    HANDLE stopEvent = nullptr;
    HANDLE doneEvent = nullptr;
    std::thread refillThread;
    ocMixer* owner = nullptr;
    std::unique_ptr<WaveSource> source;
    std::atomic<HRESULT> result{0};
    std::atomic<int> state{kEmpty};
    int loop = 0;
    bool endReached = false;
    uint32_t ringSize = 0;
    uint32_t chunkSize = 0;
    uint32_t writeOffset = 0;
    uint32_t sourcePosition = 0;
};
