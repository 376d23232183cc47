/*
 * Keeps the rendered mix as 16-bit stereo frames on one timeline, whose length is framesWritten.
 * CaptureStart opens the file on its first call and pads the gap since the last frame;
 * CaptureAppend then adds slices, and CaptureRenderedUntil publishes how far the mix has come and
 * wakes WaitForRenderedAudio. The process shares one Capture object, whose lock guards the state
 * in it.
 */
#include "dsound/audio_capture.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/backend.h"
#include "platform/testing_sound.h"
#include "windows/sync_internal.h"

namespace platform::sound {
namespace {

// OpenFile, WriteHeader and Append take no lock themselves; their callers hold it.
struct Capture {
    std::mutex lock;
    std::condition_variable rendered;
    bool keep = false;
    std::vector<int16_t> kept;
    uint64_t framesWritten = 0;  // frames in the file (and the timeline) so far
    uint32_t renderedUntil = 0;
    bool active = false;
    std::FILE* file = nullptr;
    bool fileTried = false;

    void OpenFile() {
        // Set before the attempt, so a missing name or a failed open is not tried again at the
        // next CaptureStart.
        fileTried = true;
        const char* name = std::getenv("TIDEWAKE_AUDIO_FILE");
        if (!name || !*name) return;
        std::string path = name;
        const char* dir = std::getenv("TIDEWAKE_CAPTURE_DIR");
        if (path[0] != '/' && dir && *dir) path = std::string(dir) + "/" + path;
        file = std::fopen(path.c_str(), "wb");
        if (!file) {
            std::fprintf(stderr, "headless: cannot write audio file '%s'\n", path.c_str());
            return;
        }
        WriteHeader();
    }

    // The header is rewritten after every slice, so a run that ends with
    // _exit still leaves a valid file.
    void WriteHeader() {
        // Four bytes a frame: one second, 22050 frames, makes 88200 bytes.
        uint32_t dataBytes = static_cast<uint32_t>(framesWritten * kCaptureChannels * 2);
        uint8_t header[44];
        auto put32 = [&](int at, uint32_t v) { std::memcpy(header + at, &v, 4); };
        auto put16 = [&](int at, uint16_t v) { std::memcpy(header + at, &v, 2); };
        std::memcpy(header, "RIFF", 4);
        // The RIFF size leaves out the 8 bytes of its own tag and size field: 44 - 8 = 36, plus
        // the samples.
        put32(4, 36 + dataBytes);
        std::memcpy(header + 8, "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, 1);
        put16(22, kCaptureChannels);
        put32(24, kCaptureRate);
        put32(28, kCaptureRate * kCaptureChannels * 2);
        put16(32, kCaptureChannels * 2);
        put16(34, 16);
        std::memcpy(header + 36, "data", 4);
        put32(40, dataBytes);
        std::fseek(file, 0, SEEK_SET);
        std::fwrite(header, 1, sizeof header, file);
        // Back to the end, or the next Append would write over the samples that follow the header.
        std::fseek(file, 0, SEEK_END);
    }

    void Append(const int16_t* frames, size_t count) {
        if (keep) kept.insert(kept.end(), frames, frames + count * kCaptureChannels);
        if (file) {
            std::fwrite(frames, sizeof(int16_t) * kCaptureChannels, count, file);
            framesWritten += count;
            WriteHeader();
            std::fflush(file);
        } else {
            framesWritten += count;
        }
    }
};

Capture& Get() {
    static Capture* capture = new Capture;  // never destroyed: a mixer may render during exit
    return *capture;
}

}  // namespace

void CaptureStart(uint32_t ms) {
    Capture& c = Get();
    std::lock_guard guard(c.lock);
    if (!c.fileTried) c.OpenFile();
    c.active = true;
    c.renderedUntil = ms;
    // Widened before the multiplication, since ms * 22050 passes 32 bits after about 194 seconds.
    // At ms 2000 the timeline should hold 44100 frames; if 30000 are written, 14100 silent ones
    // follow.
    uint64_t due = static_cast<uint64_t>(ms) * kCaptureRate / 1000;
    if (due > c.framesWritten && c.file) {
        std::vector<int16_t> silence(static_cast<size_t>(due - c.framesWritten) * kCaptureChannels, 0);
        c.Append(silence.data(), static_cast<size_t>(due - c.framesWritten));
    } else if (due > c.framesWritten) {
        c.framesWritten = due;
    }
}

void CaptureStop() {
    Capture& c = Get();
    {
        std::lock_guard guard(c.lock);
        c.active = false;
    }
    c.rendered.notify_all();
}

void CaptureAppend(const int16_t* frames, size_t count) {
    Capture& c = Get();
    std::lock_guard guard(c.lock);
    c.Append(frames, count);
}

void CaptureRenderedUntil(uint32_t ms) {
    Capture& c = Get();
    {
        std::lock_guard guard(c.lock);
        c.renderedUntil = ms;
    }
    c.rendered.notify_all();
}

}  // namespace platform::sound

namespace platform::testing {

void KeepRenderedAudio(bool on) {
    auto& c = sound::Get();
    std::lock_guard guard(c.lock);
    c.keep = on;
    if (!on) c.kept.clear();
}

std::vector<int16_t> TakeRenderedAudio() {
    auto& c = sound::Get();
    std::lock_guard guard(c.lock);
    std::vector<int16_t> out;
    // The swap empties the store under the lock, so a frame is handed out once.
    out.swap(c.kept);
    return out;
}

bool WaitForRenderedAudio() {
    auto& c = sound::Get();
    uint32_t now = GetBackend().NowMs();
    std::unique_lock guard(c.lock);
    if (!c.active) return false;
    // The wait gives up the lock while it sleeps, which lets the renderer in. The target time was
    // read once beforehand, and the result is false if renderedUntil has not matched it within 5
    // seconds.
    return c.rendered.wait_for(guard, std::chrono::seconds(5), [&] { return c.renderedUntil == now; });
}

bool WaitForNotifiedThreads() {
    return platform::WaitForNotifiedThreads(std::chrono::seconds(10));
}

}  // namespace platform::testing
