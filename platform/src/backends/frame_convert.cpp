/*
 * Turns 8-bit and 16-bit frames into packed colour. Both converters go through one pixel walk,
 * which steps rows by the frame's pitch but numbers pixels by width, so row padding never reaches
 * the output.
 */
#include "backends/frame_convert.h"

namespace platform {

namespace {

// Calls put(index, r, g, b) for every pixel, top row first.
template <typename Put>
void ForEachPixel(const FrameView& frame, Put put) {
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.pixels + static_cast<size_t>(y) * frame.pitch;
        const size_t first = static_cast<size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x) {
            uint8_t r, g, b;
            if (frame.bitsPerPixel == 8) {
                // Palette entries are four bytes apart and the fourth is ignored. Without a
                // palette the index serves as a grey level: 200 gives 200, 200, 200.
                const uint8_t* entry = frame.palette ? frame.palette + row[x] * 4 : nullptr;
                r = entry ? entry[0] : row[x];
                g = entry ? entry[1] : row[x];
                b = entry ? entry[2] : row[x];
            } else {
                // The low byte comes first whatever the host's byte order; any depth other than 8
                // is read this way.
                uint16_t p = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
                // Expand 5-6-5 so full intensity stays 255.
                r = static_cast<uint8_t>(((p >> 11) & 0x1F) * 255 / 31);
                // Green has six bits, so it divides by 63: 32 becomes 129.
                g = static_cast<uint8_t>(((p >> 5) & 0x3F) * 255 / 63);
                b = static_cast<uint8_t>((p & 0x1F) * 255 / 31);
            }
            put(first + static_cast<size_t>(x), r, g, b);
        }
    }
}

}  // namespace

std::vector<uint8_t> FrameToRgb(const FrameView& frame) {
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
    ForEachPixel(frame, [&](size_t i, uint8_t r, uint8_t g, uint8_t b) {
        rgb[3 * i] = r;
        rgb[3 * i + 1] = g;
        rgb[3 * i + 2] = b;
    });
    return rgb;
}

void FrameToArgb(const FrameView& frame, std::vector<uint32_t>& out) {
    out.resize(static_cast<size_t>(frame.width) * frame.height);
    ForEachPixel(frame, [&](size_t i, uint8_t r, uint8_t g, uint8_t b) {
        // The top byte is full alpha: 0x12, 0x34, 0x56 become 0xFF123456.
        out[i] = 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    });
}

}  // namespace platform
