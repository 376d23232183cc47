/*
 * Hands small hand-made frames to the converters and compares the whole output, covering 16-bit
 * pixels with padded rows and 8-bit pixels with a palette.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/frame_convert.h"

namespace {

TEST(FrameConvert, SixteenBitPixelsExpandToFullIntensityAndKeepTheirPlace) {
    // 2 x 2 frame with a padded pitch: white, red / green, blue.
    const uint16_t rows[2][3] = {{0xFFFF, 0xF800, 0x1234}, {0x07E0, 0x001F, 0x1234}};
    platform::FrameView frame;
    frame.pixels = reinterpret_cast<const uint8_t*>(rows);
    // A row is 6 bytes but its pixels take 4, so 0x1234 showing up in the output would mean the
    // pitch was ignored.
    frame.pitch = sizeof rows[0];
    frame.width = 2;
    frame.height = 2;
    frame.bitsPerPixel = 16;
    const std::vector<uint8_t> rgb = platform::FrameToRgb(frame);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    std::vector<uint32_t> argb;
    platform::FrameToArgb(frame, argb);
    // The top byte is alpha, fully opaque.
    EXPECT_EQ(argb, (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
}

TEST(FrameConvert, EightBitPixelsGoThroughThePalette) {
    const uint8_t pixels[2] = {1, 0};
    uint8_t palette[256 * 4] = {};
    // Entries are four bytes, so index 1 starts at byte 4, red first.
    palette[4] = 10, palette[5] = 20, palette[6] = 30;
    platform::FrameView frame;
    frame.pixels = pixels;
    frame.pitch = 2;
    frame.width = 2;
    frame.height = 1;
    frame.bitsPerPixel = 8;
    frame.palette = palette;
    EXPECT_EQ(platform::FrameToRgb(frame), (std::vector<uint8_t>{10, 20, 30, 0, 0, 0}));
}

}  // namespace
