// AVI files for the demo data and the tests: any number of streams, video
// frames as 8-bit run-length (BI_RLE8, with a palette) or uncompressed 24-bit
// or 16-bit DIBs, audio as PCM, interleaved frame by frame with an index.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/demodata/wav_writer.h"

namespace demodata {

struct AviVideo {
    enum class Codec { Rle8, Rgb24, Rgb16 };
    Codec codec = Codec::Rle8;
    int width = 0;
    int height = 0;
    int framesPerSecond = 15;
    // Rle8: 256 colours (r, g, b) of the indices.
    std::array<std::array<uint8_t, 3>, 256> palette{};
    // Each frame top row first: indices (Rle8), b g r bytes (Rgb24), RGB555 words (Rgb16).
    std::vector<std::vector<uint8_t>> frames;
};

struct AviAudio {
    PcmSound sound;
    uint16_t formatTag = 1;  // 1 PCM; anything else is written as is
};

struct AviStreams {
    std::vector<AviVideo> videos;
    std::vector<AviAudio> audios;
};

std::vector<uint8_t> EncodeAvi(const AviStreams& streams);
void WriteAvi(const std::filesystem::path& path, const AviStreams& streams);
// One frame as BI_RLE8: rows bottom-up as (count, index) runs, end-of-line and end-of-bitmap codes.
std::vector<uint8_t> EncodeRle8(const std::vector<uint8_t>& indices, int width, int height);

}  // namespace demodata
