// RIFF WAVE files for the demo data and the tests: PCM samples with their
// format, written as "RIFF" "WAVE" "fmt " "data".
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace demodata {

struct PcmSound {
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::vector<uint8_t> bytes;  // interleaved samples, little-endian

    int BlockAlign() const { return channels * bits / 8; }
    // Appends one frame of samples in -1..1 (one per channel).
    void AddFrame(float left, float right);
    void AddFrame(float mono) { AddFrame(mono, mono); }
};

std::vector<uint8_t> EncodeWav(const PcmSound& sound);
void WriteWav(const std::filesystem::path& path, const PcmSound& sound);

}  // namespace demodata
