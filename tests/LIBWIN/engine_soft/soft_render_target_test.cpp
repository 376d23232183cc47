/*
 * Checks the size, clip, depth and colour-buffer bookkeeping of a software render target by
 * reading its public fields. The viewport is set first in each test because the depth buffer's
 * dimensions follow from it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LIBWIN/engine/soft/SoftRenderTarget.h"

namespace {

TEST(SoftRenderTargetTest, ViewportOfTheGameScreen) {
    SoftRenderTarget target;
    // Viewport bounds are inclusive, so 639 - 0 + 1 gives a width of 640.
    target.SetViewport(0, 0, 639, 479);
    EXPECT_EQ(target.width, 640);
    EXPECT_EQ(target.height, 480);
    EXPECT_EQ(target.halfWidth, 320);
    EXPECT_EQ(target.halfHeight, 240);
    EXPECT_FLOAT_EQ(target.aspect, 4.0f / 3.0f);
    // Right clip values are exclusive, and row 1023 shows that the tables are filled beyond the
    // viewport's 480 rows.
    for (int row : {0, 479, 1023}) {
        EXPECT_EQ(target.rowClipLeft[row], 0);
        EXPECT_EQ(target.rowClipRight[row], 640);
    }
    target.SetPixelSize(1);
    EXPECT_EQ(target.pitch, 640);
}

TEST(SoftRenderTargetTest, OddViewportHalvesRoundDown) {
    SoftRenderTarget target;
    target.SetViewport(10, 20, 110, 70);  // 101 x 51
    EXPECT_EQ(target.halfWidth, 50);
    EXPECT_EQ(target.halfHeight, 25);
    // Row 5 lies above the viewport's top of 20 but still gets its horizontal limits: 10 and 110 +
    // 1.
    EXPECT_EQ(target.rowClipLeft[5], 10);
    EXPECT_EQ(target.rowClipRight[5], 111);
}

TEST(SoftRenderTargetTest, DepthBufferIsAllocatedZeroedAndCleared) {
    SoftRenderTarget target;
    target.SetViewport(0, 0, 63, 31);
    EXPECT_EQ(target.AllocBuffers(), 0);
    ASSERT_EQ(target.depth.size(), 64u * 32u);
    ASSERT_EQ(target.spanRoots.size(), 32u);
    EXPECT_EQ(target.depth[100], 0);
    target.ClearDepth(0x12);
    // The clear value is one byte repeated in both halves of the 16-bit depth, so 0x12 becomes
    // 0x1212.
    for (uint16_t d : target.depth) ASSERT_EQ(d, 0x1212);
    target.ClearDepth(0);
    EXPECT_EQ(target.depth.back(), 0);
    // Reallocating starts from zero again.
    target.ClearDepth(0xFF);
    target.AllocBuffers();
    EXPECT_EQ(target.depth.front(), 0);
    target.FreeBuffers();
    EXPECT_TRUE(target.depth.empty());
    target.ClearDepth(1);  // nothing to clear, no harm
}

TEST(SoftRenderTargetTest, SetBufferTakesTheFramesPixelsAndPitch) {
    std::vector<uint8_t> pixels(1024 * 480);
    SoftRenderTarget target;
    target.SetViewport(0, 0, 639, 479);
    target.SetPixelSize(1);
    target.SetBuffer(pixels.data(), 1024);
    EXPECT_EQ(target.colour, pixels.data());
    EXPECT_EQ(target.pitch, 1024);
}

}  // namespace
