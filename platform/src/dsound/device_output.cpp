// The window backend's output: the default audio device, mixed by OpenAL's
// own thread in real time.
#include <AL/alc.h>

#include <chrono>
#include <thread>

#include "dsound/audio_output.h"

namespace platform::sound {
namespace {

class DeviceOutput final : public AudioOutput {
  public:
    DeviceOutput(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    // The order matters: a context must not be current when it is destroyed, and it must be gone
    // before its device is closed.
    ~DeviceOutput() override {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    // Advance feeds about every 5 ms, so 80 ms leaves some sixteen rounds before the queued sound
    // runs out.
    uint32_t FeedAheadMs() const override { return 80; }
    void Advance(const std::function<void()>& feed) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        feed();
    }

  private:
    ALCdevice* device_;
    ALCcontext* context_;
};

}  // namespace

std::unique_ptr<AudioOutput> CreateDeviceOutput() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    // From here a failure has to undo the steps before it; once built, DeviceOutput owns both
    // handles and closes them.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<DeviceOutput>(device, context);
}

}  // namespace platform::sound
