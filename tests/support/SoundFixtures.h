// Small WAV and AVI files for sound and video tests, written with the demo
// data's own writers into the test's temporary folder.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "tools/demodata/avi_writer.h"
#include "tools/demodata/demodata.h"
#include "tools/demodata/wav_writer.h"

namespace sound_fixtures {

inline std::filesystem::path TempDir() {
    const char* dir = std::getenv("TEST_TMPDIR");
    std::filesystem::path path = dir ? dir : "/tmp";
    std::filesystem::create_directories(path);
    return path;
}

// A sine of `hz` at `level` (0..1), `seconds` long.
inline demodata::PcmSound Sine(double hz, double seconds, int rate = 22050, int channels = 1, int bits = 16,
                               double level = 0.5) {
    demodata::PcmSound s{channels, rate, bits, {}};
    const int frames = static_cast<int>(seconds * rate);
    for (int i = 0; i < frames; ++i) {
        float v = static_cast<float>(level * std::sin(2 * std::numbers::pi * hz * i / rate));
        s.AddFrame(v, v);
    }
    return s;
}

// Samples whose value is their frame number (mod 32768): positions in the
// rendered output and in reads can be checked exactly.
inline demodata::PcmSound Ramp(int frames, int rate = 22050, int channels = 2) {
    demodata::PcmSound s{channels, rate, 16, {}};
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            auto v = static_cast<uint16_t>(i & 0x7FFF);
            s.bytes.push_back(static_cast<uint8_t>(v));
            s.bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
    }
    return s;
}

inline std::string WriteWav(const std::string& name, const demodata::PcmSound& sound) {
    std::filesystem::path path = TempDir() / name;
    demodata::WriteWav(path, sound);
    return path.string();
}

inline std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = TempDir() / name;
    demodata::WriteFile(path, bytes);
    return path.string();
}

inline std::string WriteAvi(const std::string& name, const demodata::AviStreams& streams) {
    std::filesystem::path path = TempDir() / name;
    demodata::WriteAvi(path, streams);
    return path.string();
}

}  // namespace sound_fixtures
