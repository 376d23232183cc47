/*
 * Wraps a message in bytes that can be found again on a noisy line, and turns a stream of such
 * bytes back into messages. MakeFrame and FrameReader::Next must agree on the layout and on the
 * checksum range, which starts after the mark at offset 2. The reader keeps unread bytes between
 * calls: Append adds at the end, then Next is called until it returns false.
 */
#include "serial_frames.h"

#include <algorithm>
#include <array>

namespace dplay {
namespace {

constexpr uint8_t kMark0 = 0x7E;
constexpr uint8_t kMark1 = 0xA5;
constexpr size_t kHeader = 4;
constexpr size_t kTrailer = 4;

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

// Inverts on entry and exit, so passing one call's result as crc continues the sum over the next
// piece.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& table = CrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<uint8_t> MakeFrame(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame;
    frame.reserve(payload.size() + kHeader + kTrailer);
    frame.push_back(kMark0);
    frame.push_back(kMark1);
    // Low byte first: 300 bytes give 0x2C, 0x01. Nothing is checked here, so the caller must keep
    // the payload within kMaxFramePayload, above which Next rejects the header.
    frame.push_back(static_cast<uint8_t>(payload.size()));
    frame.push_back(static_cast<uint8_t>(payload.size() >> 8));
    frame.insert(frame.end(), payload.begin(), payload.end());
    uint32_t crc = Crc32(frame.data() + 2, frame.size() - 2);
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return frame;
}

void FrameReader::Append(const uint8_t* data, size_t size) {
    buffer_.insert(buffer_.end(), data, data + size);
}

bool FrameReader::Next(std::vector<uint8_t>& payload) {
    for (;;) {
        // Drop everything before the next start mark.
        size_t start = 0;
        // A lone 0x7E at the very end is kept, since its 0xA5 may come with the next Append.
        while (start < buffer_.size() &&
               !(buffer_[start] == kMark0 && (start + 1 == buffer_.size() || buffer_[start + 1] == kMark1)))
            ++start;
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
        if (buffer_.size() < kHeader) return false;
        size_t length = buffer_[2] | static_cast<size_t>(buffer_[3]) << 8;
        if (length > kMaxFramePayload) {  // not a real header: look further on
            buffer_.erase(buffer_.begin());
            continue;
        }
        if (buffer_.size() < kHeader + length + kTrailer) return false;
        const uint8_t* crcBytes = buffer_.data() + kHeader + length;
        uint32_t crc =
            crcBytes[0] | crcBytes[1] << 8 | crcBytes[2] << 16 | static_cast<uint32_t>(crcBytes[3]) << 24;
        if (crc != Crc32(buffer_.data() + 2, length + 2)) {
            // Only one byte goes, not the claimed length: the length itself may be damaged, and a
            // good frame may start inside that span.
            buffer_.erase(buffer_.begin());
            continue;
        }
        payload.assign(buffer_.begin() + kHeader,
                       buffer_.begin() + static_cast<std::ptrdiff_t>(kHeader + length));
        buffer_.erase(buffer_.begin(),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(kHeader + length + kTrailer));
        return true;
    }
}

}  // namespace dplay
