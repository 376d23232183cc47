// The headless backend's output: OpenAL's loopback device renders the mix in
// slices as the virtual clock moves, at the primary buffer's format (22050 Hz,
// 16-bit stereo). Every rendered sample goes to the audio capture.
#include <AL/alc.h>
#include <AL/alext.h>

#include <stdlib.h>

#include "core/backend.h"
#include "dsound/audio_capture.h"
#include "dsound/audio_output.h"

namespace platform::sound {
namespace {

constexpr uint32_t kSliceMs = 10;

class LoopbackOutput final : public AudioOutput {
  public:
    LoopbackOutput(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
        : device_(device), context_(context), render_(render) {
        renderedMs_ = GetBackend().NowMs();
        CaptureStart(renderedMs_);
    }
    ~LoopbackOutput() override {
        CaptureStop();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    uint32_t FeedAheadMs() const override { return 3 * kSliceMs; }

    void Advance(const std::function<void()>& feed) override {
        uint32_t now = GetBackend().NowMs();
        if (static_cast<int32_t>(now - renderedMs_) < 0) {
            // The clock went back (a test set it): go on from there.
            renderedMs_ = now;
            CaptureStart(now);
        }
        if (now == renderedMs_) {
            feed();
            CaptureRenderedUntil(renderedMs_);
            CaptureAwaitClock(renderedMs_);
            return;
        }
        while (static_cast<int32_t>(now - renderedMs_) > 0) {
            uint32_t slice = std::min(kSliceMs, now - renderedMs_);
            feed();
            uint64_t framesBefore = FramesAt(renderedMs_);
            renderedMs_ += slice;
            auto frames = static_cast<ALCsizei>(FramesAt(renderedMs_) - framesBefore);
            samples_.resize(static_cast<size_t>(frames) * kCaptureChannels);
            if (frames > 0) render_(device_, samples_.data(), frames);
            CaptureAppend(samples_.data(), static_cast<size_t>(frames));
        }
        feed();
        CaptureRenderedUntil(renderedMs_);
    }

  private:
    // Frames from virtual time 0, so slices of any length add up exactly.
    static uint64_t FramesAt(uint32_t ms) { return static_cast<uint64_t>(ms) * kCaptureRate / 1000; }

    ALCdevice* device_;
    ALCcontext* context_;
    LPALCRENDERSAMPLESSOFT render_;
    uint32_t renderedMs_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace

std::unique_ptr<AudioOutput> CreateLoopbackOutput() {
    // Headless runs never touch a sound server: OpenAL's own output drivers
    // are left unprobed (before its first call; a setting already made stays).
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kCaptureRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<LoopbackOutput>(device, context, render);
}

}  // namespace platform::sound
