// Feeds each input as a music track of the CD: its length is probed, then it
// is decoded from its start and from a point inside, as plays do.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mm/cd_decoder.h"

namespace {

const std::string& InputPath() {
    static const std::string path = "/tmp/fuzz_cdtrack_" + std::to_string(::getpid()) + ".wav";
    return path;
}

void DecodeAll(uint32_t fromMs) {
    platform::cd::TrackDecoder decoder;
    if (!decoder.Open(InputPath(), fromMs)) return;
    std::vector<int16_t> block(1024 * 2);
    volatile int32_t sum = 0;
    // A track of a disc is at most about 80 minutes long.
    for (uint64_t frames = 0; frames < 80ull * 60 * platform::cd::kDiscRate;) {
        size_t got = decoder.Read(block.data(), 1024);
        for (size_t i = 0; i < got * 2; ++i) sum = sum + block[i];
        frames += got;
        if (got < 1024) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const uint32_t length = platform::cd::ProbeLengthMs(InputPath());
    if (length == 0) return 0;
    DecodeAll(0);
    DecodeAll(length / 2);
    return 0;
}
