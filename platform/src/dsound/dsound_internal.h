// The DirectSound objects behind the public interfaces, and the mixer that
// feeds each playing buffer to an OpenAL source.
#pragma once

#include <AL/al.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "dsound/audio_output.h"
#include "platform/dsound.h"

namespace platform::sound {

class SoundBuffer;

// A source of sound the mixer feeds besides the buffers (the CD audio).
class MixerStream {
  public:
    virtual ~MixerStream() = default;
    // Tops the stream's source up; runs on the mixer's thread with its lock held.
    virtual void Pump() = 0;
};

// The one output of the process (every sound device and the CD audio share
// it, as they share the speakers): the lock over every buffer's state and
// the thread that keeps the playing buffers' sources fed.
class Mixer {
  public:
    // The live mixer, or a new one; null when there is no audio output.
    static std::shared_ptr<Mixer> Create();
    ~Mixer();

    std::mutex lock;  // guards every buffer's play state and all AL calls
    void Add(SoundBuffer* buffer);
    void Remove(SoundBuffer* buffer);
    void AddStream(MixerStream* stream);
    void RemoveStream(MixerStream* stream);
    uint32_t FeedAheadMs() const { return output_->FeedAheadMs(); }
    bool HasSpatializeControl() const { return spatialize_; }
    bool HasDirectChannels() const { return directChannels_; }

  private:
    Mixer() = default;
    void Run();
    void Feed();

    std::unique_ptr<AudioOutput> output_;
    std::set<SoundBuffer*> buffers_;
    std::set<MixerStream*> streams_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool spatialize_ = false;
    bool directChannels_ = false;
};

struct Spatial {
    DWORD mode = DS3DMODE_NORMAL;
    float position[3] = {0, 0, 0};
    float coneDirection[3] = {0, 0, 1};
    DWORD coneInside = DS3D_DEFAULTCONEANGLE;
    DWORD coneOutside = DS3D_DEFAULTCONEANGLE;
    LONG coneOutsideVolume = 0;
    float minDistance = DS3D_DEFAULTMINDISTANCE;
    float maxDistance = DS3D_DEFAULTMAXDISTANCE;
};

class SoundBuffer final : public IDirectSoundBuffer {
  public:
    SoundBuffer(std::shared_ptr<Mixer> mixer, DWORD flags, const WAVEFORMATEX& format, DWORD bytes);
    ~SoundBuffer() override;

    // Everything below runs with mixer->lock held.
    void Pump();  // unqueues what was played, fires notifications, tops up
    DWORD PlayPosition() const;
    void StartSource();
    void FlushSource();
    void Finish();  // played to its end or stopped: notifies the stop events
    void ApplyGain();
    void ApplyPitch();
    void ApplySpatial();

    std::shared_ptr<Mixer> mixer;
    const bool primary;
    const DWORD flags;
    WAVEFORMATEX format;
    std::vector<uint8_t> data;

    bool playing = false;
    bool looping = false;
    bool lost = false;
    bool locked = false;
    DWORD cursor = 0;  // play position while stopped; data.size() after a one-shot ended
    DWORD feedPosition = 0;
    bool feedEnded = false;
    struct Queued {
        ALuint buffer;
        DWORD start;
        DWORD bytes;
    };
    std::deque<Queued> queue;
    std::vector<ALuint> spareBuffers;
    ALuint source = 0;

    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0;
    Spatial spatial;
    std::vector<DSBPOSITIONNOTIFY> notifications;
};

class Sound3DBufferInterface final : public IDirectSound3DBuffer {
  public:
    explicit Sound3DBufferInterface(SoundBuffer* owner) : buffer(owner) { buffer->AddRef(); }
    ~Sound3DBufferInterface() override { buffer->Release(); }
    SoundBuffer* buffer;
};

class ListenerInterface final : public IDirectSound3DListener {
  public:
    explicit ListenerInterface(SoundBuffer* owner) : primary(owner) { primary->AddRef(); }
    ~ListenerInterface() override { primary->Release(); }
    SoundBuffer* primary;
};

class NotifyInterface final : public IDirectSoundNotify {
  public:
    explicit NotifyInterface(SoundBuffer* owner) : buffer(owner) { buffer->AddRef(); }
    ~NotifyInterface() override { buffer->Release(); }
    SoundBuffer* buffer;
};

class SoundDevice final : public IDirectSound {
  public:
    explicit SoundDevice(std::shared_ptr<Mixer> m) : mixer(std::move(m)) {}
    ~SoundDevice() override = default;
    std::shared_ptr<Mixer> mixer;
    HWND window = nullptr;
    DWORD level = 0;
};

// Amplitude of a volume in hundredths of a decibel.
float VolumeToGain(LONG volume);

}  // namespace platform::sound
