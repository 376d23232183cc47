// Feeds each input as an AVI file: the player decodes every frame it reports
// into a 16-bit surface, and the audio stream is read as a wave source.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LIBWIN/sound/WaveSource.h"
#include "LIBWIN/video/AviPlayer.h"

namespace {

// The process id keeps parallel fuzzing processes from overwriting each other's file. Within one
// process each input replaces the last.
const std::string& InputPath() {
    static const std::string path = "/tmp/fuzz_avi_" + std::to_string(::getpid()) + ".avi";
    return path;
}

// One object serves all inputs. A failed creation aborts, so a broken setup can't pass for a run
// without findings.
IDirectDraw4* DirectDraw() {
    static IDirectDraw4* dd = [] {
        IDirectDraw* first = nullptr;
        IDirectDraw4* four = nullptr;
        if (DirectDrawCreate(nullptr, &first, nullptr) != DD_OK) std::abort();
        first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&four));
        first->Release();
        four->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        return four;
    }();
    return dd;
}

}  // namespace

// Runs once before the first input, so the backend is set before DirectDraw first creates its
// object.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TIDEWAKE_BACKEND", "headless", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    AviPlayer player;
    if (player.OpenForSurface(InputPath().c_str(), DirectDraw(), 0)) {
        // The cap bounds the time for one input whatever the header claims; a count of zero or
        // less decodes nothing in the loop.
        const int32_t frames = std::min(player.GetFrameCount(), 64);
        for (int32_t f = 0; f < frames; ++f) player.DecodeFrame(f);
        // Jumps back to the start, which the loop in rising order doesn't do.
        player.DecodeFrame(0);
        player.TimeToFrame(1000);
        player.FrameToTime(frames);
    }
    // Tried even when opening for the surface failed.
    if (PAVISTREAM audio = player.GetAudioStream()) {
        WaveSource source;
        if (source.OpenAviStream(audio)) {
            std::vector<uint8_t> buffer(4096);
            int reads = 0;
            // Stops after 256 reads, at most 1 MiB requested, even if Read goes on succeeding.
            while (source.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) && ++reads < 256) {
            }
            source.Seek(source.GetDataSize() / 3);
            source.Read(buffer.data(), 100);
        }
    }
    return 0;
}
