// Frames on the serial cable: a two-byte start mark, a 16-bit length, the
// message and a CRC-32 of length and message. A reader that meets a damaged
// frame skips to the next start mark, so a burst of noise costs only the
// frames it touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dplay {

constexpr size_t kMaxFramePayload = 4096 + 512;

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
std::vector<uint8_t> MakeFrame(const std::vector<uint8_t>& payload);

// Collects bytes from the line and hands out whole, checked frames.
class FrameReader {
  public:
    void Append(const uint8_t* data, size_t size);
    // True and the payload of the next good frame; false when none is complete.
    bool Next(std::vector<uint8_t>& payload);
    size_t Buffered() const { return buffer_.size(); }

  private:
    std::vector<uint8_t> buffer_;
};

}  // namespace dplay
