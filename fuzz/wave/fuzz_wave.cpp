// Feeds each input as a WAV file to the wave reader: open, then buffered and
// unbuffered reads and seeks over the whole data it reports.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "LIBWIN/sound/WaveSource.h"

namespace {

const std::string& InputPath() {
    static const std::string path = "/tmp/fuzz_wave_" + std::to_string(::getpid()) + ".wav";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    WaveSource source;
    if (!source.OpenFile(InputPath().c_str())) return 0;
    const WAVEFORMATEX* format = source.GetFormat();
    volatile uint32_t sum = format->nChannels + format->cbSize;
    const uint8_t* extra = reinterpret_cast<const uint8_t*>(format + 1);
    for (uint16_t i = 0; i < format->cbSize; ++i) sum = sum + extra[i];

    std::vector<uint8_t> buffer(4096);
    uint64_t total = 0;
    while (uint32_t n = source.Read(buffer.data(), static_cast<uint32_t>(buffer.size()))) {
        total += n;
        if (total > source.GetDataSize()) __builtin_trap();  // a read past the data
    }
    source.Seek(source.GetDataSize() / 2 + 3);
    source.ReadDirect(buffer.data(), static_cast<uint32_t>(buffer.size()));
    source.Seek(source.GetDataSize() + 100);
    if (source.GetRemaining() != 0) __builtin_trap();
    return 0;
}
