// The line object: clipping against the view volume, the Direct3D line list
// and the depth-tested software line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "LIBWIN/engine/line/LineObject.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "tests/support/TestDevice.h"

namespace {

// One line_ serves all the Prepare calls of a test, so fields such as hidden and drawn carry over
// from one call to the next unless Prepare changes them.
class LineClipTest : public ::testing::Test {
  protected:
    void SetUp() override { camera_ = MakeGameCamera(); }

    // Prepares a line between two view-space points.
    void Prepare(const Vec3& a, const Vec3& b) {
        line_.SetPoints(a, b);
        line_.Prepare(camera_.get());
    }

    std::unique_ptr<Camera> camera_;
    LineObject line_;
};

TEST_F(LineClipTest, LineInsideIsProjectedUnchanged) {
    Prepare({-1.0f, 0.5f, 10.0f}, {2.0f, -1.0f, 20.0f});
    ASSERT_EQ(line_.drawn, 1);
    EXPECT_EQ(line_.screenCount, 2);
    // The expected place is worked out separately: dividing by w gives -1 to 1, which maps to 0 to
    // 640 across, and to 0 to 480 down with y flipped. w is the view depth, so rhw is 1/20 here.
    const Vec4 c = Vec3MulMat4(Vec3(2.0f, -1.0f, 20.0f), camera_->projection);
    EXPECT_NEAR(line_.screen[1].sx, (c.x / c.w + 1.0f) * 320.0f, 1e-3);
    EXPECT_NEAR(line_.screen[1].sy, (1.0f - c.y / c.w) * 240.0f, 1e-3);
    EXPECT_NEAR(line_.screen[1].rhw, 1.0f / 20.0f, 1e-6);
    EXPECT_EQ(line_.screen[1].projected, 1);
}

TEST_F(LineClipTest, EndsWithinTheToleranceOfThePlaneAreNotMoved) {
    // 0.005 behind the near plane counts as on it; 0.5 behind is cut.
    Prepare({0.0f, 0.0f, 0.995f}, {0.0f, 0.0f, 10.0f});
    ASSERT_EQ(line_.drawn, 1);
    // The inverse of rhw gives back the view depth. An end moved onto the plane would read 1.0,
    // which is 0.005 away and far outside the 1e-4 allowed.
    EXPECT_NEAR(1.0f / line_.screen[0].rhw, 0.995f, 1e-4);

    Prepare({0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 10.0f});
    ASSERT_EQ(line_.drawn, 1);
    EXPECT_NEAR(1.0f / line_.screen[0].rhw, 1.0f, 1e-4);
    EXPECT_NEAR(1.0f / line_.screen[1].rhw, 10.0f, 1e-3);
}

TEST_F(LineClipTest, LineAcrossTheSideIsCutAtTheScreenEdge) {
    Prepare({-50.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f});
    ASSERT_EQ(line_.drawn, 1);
    // The cut end lies on the left edge of the screen, while the untouched end at x = 0 stays in
    // the middle, at 320.
    EXPECT_NEAR(line_.screen[0].sx, 0.0f, 0.05f);
    EXPECT_NEAR(line_.screen[1].sx, 320.0f, 1e-3);
}

TEST_F(LineClipTest, LineWhollyOutsideIsNotDrawn) {
    struct Case {
        const char* where;
        Vec3 a, b;
    };
    const Case cases[] = {
        {"left", {-50.0f, 0.0f, 10.0f}, {-40.0f, 1.0f, 12.0f}},
        {"above", {0.0f, 50.0f, 10.0f}, {1.0f, 60.0f, 12.0f}},
        {"behind the eye", {0.0f, 0.0f, -3.0f}, {1.0f, 1.0f, -1.0f}},
        {"beyond far", {0.0f, 0.0f, 150.0f}, {1.0f, 1.0f, 300.0f}},
        // Crosses no corner of the view: outside left at one end, above at the other.
        {"past a corner", {-30.0f, 9.0f, 10.0f}, {-4.0f, 30.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Prepare(c.a, c.b);
        EXPECT_EQ(line_.drawn, 0);
    }
}

TEST_F(LineClipTest, LineOfNoLengthIsHandled) {
    // Both ends have the same distance to every plane, so the point is kept or dropped whole and
    // there is no crossing to work out.
    Prepare({1.0f, 1.0f, 10.0f}, {1.0f, 1.0f, 10.0f});
    EXPECT_EQ(line_.drawn, 1);
    EXPECT_FLOAT_EQ(line_.screen[0].sx, line_.screen[1].sx);
    // The call before left drawn at 1, so a 0 here shows that Prepare clears it for a rejected
    // line.
    Prepare({-50.0f, 1.0f, 10.0f}, {-50.0f, 1.0f, 10.0f});
    EXPECT_EQ(line_.drawn, 0);
}

TEST_F(LineClipTest, HiddenLineIsNotPrepared) {
    Prepare({0.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 10.0f});
    line_.hidden = 1;
    // The first Prepare set drawn to 1. Clearing it by hand means that only a Prepare that ignores
    // hidden could set it again.
    line_.drawn = 0;
    Prepare({0.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 10.0f});
    EXPECT_EQ(line_.drawn, 0);
}

TEST(LineClipToPlane, KeepsDropsOrMovesTheEnd) {
    // The plane z = 1, inside in front of it.
    const Plane plane{{0.0f, 0.0f, 1.0f}, 1.0f};
    struct Case {
        float z0, z1;
        int result;
        float movedZ0, movedZ1;
    };
    // The signed distance is z - 1. Result 0 keeps both ends, -1 drops the line and 2 reports a
    // moved end, whichever end it was. From 0 to 3 the distances are -1 and 2, so the crossing is
    // a third of the way along, at z = 1. From 0.5 to 0.995 neither end is truly in front, so the
    // line is dropped with its ends unchanged.
    const Case cases[] = {
        {2.0f, 3.0f, 0, 2.0f, 3.0f}, {0.995f, 3.0f, 0, 0.995f, 3.0f}, {0.5f, 0.995f, -1, 0.5f, 0.995f},
        {0.0f, 3.0f, 2, 1.0f, 3.0f}, {3.0f, -1.0f, 2, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z0);
        LineObject line;
        // ClipToPlane works on the view positions held in screen, so they can be set without a
        // camera or Prepare.
        line.screen[0].view = Vec3(0.0f, 0.0f, c.z0);
        line.screen[1].view = Vec3(0.0f, 0.0f, c.z1);
        EXPECT_EQ(line.ClipToPlane(plane), c.result);
        EXPECT_NEAR(line.screen[0].view.z, c.movedZ0, 1e-5);
        EXPECT_NEAR(line.screen[1].view.z, c.movedZ1, 1e-5);
    }
}

TEST(LineDrawD3D, DrawsOneLineListWithoutSpecular) {
    TestDevice device;
    ASSERT_TRUE(device.ok());
    UseDirect3D();
    auto camera = MakeGameCamera();
    LineObject line;
    line.colours[0] = VertexColour{1.0f, 0.5f, 0.0f, 1.0f};
    line.colours[1] = VertexColour{0.0f, 0.25f, 2.0f, 1.0f};  // out of range: clamped
    line.SetPoints({0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 20.0f});
    line.Prepare(camera.get());
    // Switched on beforehand so that both effects can be seen: off while the line is drawn, and on
    // again afterwards.
    device.device()->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
    // Reading the list also empties it, so the next call returns only what DrawD3D adds.
    TestDevice::Draws();
    line.DrawD3D(camera.get());
    const auto draws = TestDevice::Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitive, D3DPT_LINELIST);
    EXPECT_EQ(draws[0].vertexFormat, 0x44u);
    ASSERT_EQ(draws[0].vertices.size(), 2u);
    // Each part is multiplied by 255 and cut to a whole number: 0.5 gives 127 (7F) and 0.25 gives
    // 63 (3F). The 2.0 is held at 1 and gives FF instead of spilling into the next byte.
    EXPECT_EQ(draws[0].vertices[0].color, 0xFFFF7F00u);
    EXPECT_EQ(draws[0].vertices[1].color, 0xFF003FFFu);
    EXPECT_NEAR(draws[0].vertices[0].sx, 320.0f, 1e-3);
    EXPECT_NEAR(draws[0].vertices[1].rhw, 0.05f, 1e-6);
    EXPECT_EQ(draws[0].states[D3DRENDERSTATE_SPECULARENABLE], 0u);
    EXPECT_EQ(draws[0].texture, nullptr);
    DWORD specular = 0;
    device.device()->GetRenderState(D3DRENDERSTATE_SPECULARENABLE, &specular);
    EXPECT_EQ(specular, 1u);

    // Outside the view or hidden: no draw call.
    line.SetPoints({-50.0f, 0.0f, 10.0f}, {-40.0f, 0.0f, 10.0f});
    line.Prepare(camera.get());
    line.DrawD3D(camera.get());
    line.SetPoints({0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 20.0f});
    line.Prepare(camera.get());
    // Set after Prepare has accepted the line, so DrawD3D has to look at hidden itself and cannot
    // rely on drawn.
    line.hidden = 1;
    line.DrawD3D(camera.get());
    EXPECT_TRUE(TestDevice::Draws().empty());
}

// A 32 x 16 software target with the line placed directly in screen space.
class LineSoftwareTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 16;
    static constexpr uint8_t kInk = 0xDF;

    void SetUp() override {
        // The corners are inclusive, so 31 and 15 describe the full 32 x 16 target.
        target_.SetViewport(0, 0, kWidth - 1, kHeight - 1);
        target_.SetPixelSize(1);
        target_.AllocBuffers();
        target_.SetBuffer(pixels_.data(), kWidth);
        // Depth grows with rhw, so 0 is the farthest value and the first plot on any pixel passes.
        target_.ClearDepth(0);
        line_.colour = kInk;
    }

    // Fills in what Prepare would leave behind, drawn included, so the tests control the pixel
    // coordinates directly. With the default rhw values the depth is constant along the line.
    void Draw(float x0, float y0, float x1, float y1, float rhw0 = 0.5f, float rhw1 = 0.5f) {
        line_.drawn = 1;
        line_.screen[0].sx = x0;
        line_.screen[0].sy = y0;
        line_.screen[0].rhw = rhw0;
        line_.screen[1].sx = x1;
        line_.screen[1].sy = y1;
        line_.screen[1].rhw = rhw1;
        line_.DrawSoftware(&target_);
    }

    uint8_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * kWidth + x)]; }
    int Inked() const {
        int n = 0;
        for (uint8_t p : pixels_) n += p == kInk;
        return n;
    }

    SoftRenderTarget target_;
    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(kWidth * kHeight, 0);
    LineObject line_;
};

TEST_F(LineSoftwareTest, PlotsFromTheStartUpToButNotIncludingTheEnd) {
    Draw(3.0f, 5.0f, 10.0f, 5.0f);
    EXPECT_EQ(Inked(), 7);
    EXPECT_EQ(Pixel(3, 5), kInk);
    EXPECT_EQ(Pixel(9, 5), kInk);
    EXPECT_EQ(Pixel(10, 5), 0);
    EXPECT_EQ(target_.depth[5 * kWidth + 3], 5000);  // rhw 0.5 x 10000
}

TEST_F(LineSoftwareTest, SteepLineStepsOnePixelPerRow) {
    // The line covers 10 rows but only 2 columns, so it steps along y and x moves 0.2 per row.
    // Rows 1 to 10 are inked and the end row 11 is left out.
    Draw(4.0f, 1.0f, 6.0f, 11.0f);
    EXPECT_EQ(Inked(), 10);
    for (int y = 1; y < 11; ++y) {
        int inRow = 0;
        for (int x = 0; x < kWidth; ++x) inRow += Pixel(x, y) == kInk;
        EXPECT_EQ(inRow, 1) << "row " << y;
    }
}

TEST_F(LineSoftwareTest, EdgesOfTheTarget) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        int inked;
    };
    // Starts beyond the right or bottom edge draw nothing, even if the line runs back into the
    // target, while a start at -5 moves to column 0 and inks 0 to 3. Both lines from column 28 ink
    // two pixels, as if the end were held at column 30 and then left out. Coordinates of 3.0e9 do
    // not fit a 32-bit integer and draw nothing.
    const Case cases[] = {
        {"start beyond the right edge", 40.0f, 5.0f, 10.0f, 5.0f, 0},
        {"start below the bottom", 5.0f, 20.0f, 5.0f, 2.0f, 0},
        {"start left of the target moves onto the edge", -5.0f, 3.0f, 4.0f, 3.0f, 4},
        {"end at the last column stops before it", 28.0f, 7.0f, 31.0f, 7.0f, 2},
        {"end far right is clamped", 28.0f, 7.0f, 1.0e5f, 7.0f, 2},
        {"start and end on one pixel", 8.2f, 8.7f, 8.9f, 8.1f, 0},
        {"coordinates beyond any target", -3.0e9f, 1.0f, 3.0e9f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(pixels_.begin(), pixels_.end(), 0);
        // Two cases draw on row 7 at the same depth, so without this the second would fail the
        // depth test and ink nothing.
        target_.ClearDepth(0);
        Draw(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Inked(), c.inked);
    }
}

TEST_F(LineSoftwareTest, DepthTestKeepsTheNearerLineAndTheFirstOfEqualOnes) {
    // A pixel is replaced only by a strictly greater depth. The stored 5000 holds against 5000 and
    // 2500 and gives way to 7500.
    Draw(0.0f, 4.0f, 20.0f, 4.0f, 0.5f, 0.5f);
    line_.colour = 0x11;
    Draw(0.0f, 4.0f, 20.0f, 4.0f, 0.5f, 0.5f);  // same depth: the first stays
    EXPECT_EQ(Pixel(10, 4), kInk);
    Draw(0.0f, 4.0f, 20.0f, 4.0f, 0.25f, 0.25f);  // farther: hidden
    EXPECT_EQ(Pixel(10, 4), kInk);
    Draw(0.0f, 4.0f, 20.0f, 4.0f, 0.75f, 0.75f);  // nearer: drawn over
    EXPECT_EQ(Pixel(10, 4), 0x11);
}

TEST_F(LineSoftwareTest, DepthRunsAlongTheLine) {
    // rhw rises by 0.05 per pixel, or 500 in depth: 2000 at column 0, 4500 at column 5 and 6500 at
    // column 9. The tolerance of 1 leaves room for rounding in the steps.
    Draw(0.0f, 2.0f, 10.0f, 2.0f, 0.2f, 0.7f);
    EXPECT_EQ(target_.depth[2 * kWidth + 0], 2000);
    EXPECT_NEAR(target_.depth[2 * kWidth + 5], 4500, 1);
    EXPECT_NEAR(target_.depth[2 * kWidth + 9], 6500, 1);
}

TEST_F(LineSoftwareTest, NothingIsDrawnWithoutABufferOrWhenHidden) {
    line_.hidden = 1;
    // Draw sets drawn to 1, so hidden alone has to stop the line.
    Draw(0.0f, 2.0f, 10.0f, 2.0f);
    EXPECT_EQ(Inked(), 0);
    line_.hidden = 0;
    target_.SetBuffer(nullptr, kWidth);
    Draw(0.0f, 2.0f, 10.0f, 2.0f);
    EXPECT_EQ(Inked(), 0);
}

}  // namespace
