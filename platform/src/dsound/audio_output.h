// Where the sound mix goes: the default audio device, or (headless) an
// OpenAL loopback device that renders in step with the virtual clock and can
// be captured to memory and to a WAV file. Both make an OpenAL context
// current; the sound buffers play through sources on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::sound {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // How far ahead of the play position the buffers keep sound queued.
    virtual uint32_t FeedAheadMs() const = 0;
    // Waits until the mix has moved on (or a few milliseconds passed), calling
    // `feed` whenever the sources must be topped up.
    virtual void Advance(const std::function<void()>& feed) = 0;
};

// Null when there is no audio device.
std::unique_ptr<AudioOutput> CreateDeviceOutput();
std::unique_ptr<AudioOutput> CreateLoopbackOutput();

}  // namespace platform::sound
