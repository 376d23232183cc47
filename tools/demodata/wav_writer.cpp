#include "tools/demodata/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutId(std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

}  // namespace

void PcmSound::AddFrame(float left, float right) {
    for (int c = 0; c < channels; ++c) {
        float v = std::clamp(c == 0 ? left : right, -1.0f, 1.0f);
        if (bits == 8) {
            bytes.push_back(static_cast<uint8_t>(std::lround(v * 127.0f) + 128));
        } else {
            auto s = static_cast<int16_t>(std::lround(v * 32767.0f));
            bytes.push_back(static_cast<uint8_t>(s & 0xFF));
            bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
    }
}

std::vector<uint8_t> EncodeWav(const PcmSound& sound) {
    std::vector<uint8_t> out;
    const uint32_t data = static_cast<uint32_t>(sound.bytes.size());
    PutId(out, "RIFF");
    Put32(out, 36 + data + (data & 1));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(sound.channels));
    Put32(out, static_cast<uint32_t>(sound.rate));
    Put32(out, static_cast<uint32_t>(sound.rate * sound.BlockAlign()));
    Put16(out, static_cast<uint16_t>(sound.BlockAlign()));
    Put16(out, static_cast<uint16_t>(sound.bits));
    PutId(out, "data");
    Put32(out, data);
    out.resize(44 + sound.bytes.size());
    if (!sound.bytes.empty()) std::memcpy(out.data() + 44, sound.bytes.data(), sound.bytes.size());
    if (data & 1) out.push_back(0);
    return out;
}

void WriteWav(const std::filesystem::path& path, const PcmSound& sound) {
    WriteFile(path, EncodeWav(sound));
}

}  // namespace demodata
