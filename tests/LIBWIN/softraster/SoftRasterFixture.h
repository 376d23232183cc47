// A small software target with guard bytes around its colour buffer, a light
// map whose entries are easy to predict, and faces given directly in screen
// coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/soft/SoftRaster.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"

namespace softraster_test {

constexpr uint8_t kBackground = 0;
// Differs from the background and from every light map value, so a stray write of a drawn colour
// changes it visibly.
constexpr uint8_t kGuard = 0xEE;

// Never 0 (the background) nor the guard byte.
inline uint8_t LightMapValue(int colour, int level) {
    // The remainder is 0..199, so values run from 1 to 200 and stay below the guard's 238.
    // Neighbouring levels differ: colour 21 gives 22 at level 0 and 39 at level 1.
    return static_cast<uint8_t>(1 + (colour + 17 * level) % 200);
}

// Overwrites the global table the rasterizer shades with; SetUp fills it again for each test.
inline void FillTestLightMap() {
    for (int c = 0; c < 256; ++c) {
        for (int k = 0; k < 16; ++k) g_LightMap[c][k] = LightMapValue(c, k);
    }
}

struct ScreenPoint {
    float sx, sy;
    // The defaults let a test give just x and y and get a fully lit point at a middling depth.
    float rhw = 0.5f;
    float u = 0.0f, v = 0.0f;
    float light = 1.0f;
};

// One face over the given points, owned with its mesh.
class ScreenFace {
  public:
    // The face points back at the mesh inside this object and the material is borrowed. Keep the
    // object where it is and the material alive while the face is in use: a copy's face would
    // still point at the first object's mesh.
    explicit ScreenFace(const std::vector<ScreenPoint>& points, Material* material = nullptr) {
        // Four spare slots behind the points; screenCount leaves them out and screenCapacity
        // counts them.
        mesh_.screen.resize(points.size() + 4);
        mesh_.screenCount = static_cast<int32_t>(points.size());
        mesh_.screenCapacity = static_cast<int32_t>(mesh_.screen.size());
        for (size_t i = 0; i < points.size(); ++i) {
            ScreenVertex& s = mesh_.screen[i];
            s = ScreenVertex{};
            s.sx = points[i].sx;
            s.sy = points[i].sy;
            s.rhw = points[i].rhw;
            s.u = points[i].u;
            s.v = points[i].v;
            s.light = points[i].light;
            // The coordinates are already on the screen, so the vertex is marked as projected.
            s.projected = 1;
        }
        mesh_.faces.resize(1);
        mesh_.faceCount = 1;
        Face& f = mesh_.faces[0];
        f.mesh = &mesh_;
        f.material = material;
        f.draw = 1;
        f.vertexCount = static_cast<int32_t>(std::min<size_t>(points.size(), Face::kMaxVertices));
        // The points are entered as the finished outline after clipping, in their given order:
        // four points give the indices 0, 1, 2, 3. vertexCount is capped at kMaxVertices, this
        // count is not.
        f.clippedCount = static_cast<int32_t>(points.size());
        for (size_t i = 0; i < points.size(); ++i) f.clipped[i] = static_cast<int32_t>(i);
    }

    Face& face() { return mesh_.faces[0]; }
    TriMesh& mesh() { return mesh_; }

  private:
    TriMesh mesh_;
};

// An axis-aligned rectangle as a four-point face; u, v run 0..1 across it.
inline std::vector<ScreenPoint> Rect(float x0, float y0, float x1, float y1, float rhw = 0.5f,
                                     float light = 1.0f) {
    // Corners go from top left to top right, bottom right and bottom left, clockwise with y
    // pointing down.
    return {{x0, y0, rhw, 0.0f, 0.0f, light},
            {x1, y0, rhw, 1.0f, 0.0f, light},
            {x1, y1, rhw, 1.0f, 1.0f, light},
            {x0, y1, rhw, 0.0f, 1.0f, light}};
}

// A material with an 8-bit texture whose texel at (x, y) is texel(x, y).
template <typename TexelOf>
std::unique_ptr<Material> TexturedMaterial(int width, int height, int log2Width, TexelOf texel) {
    auto material = std::make_unique<Material>();
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    texture->log2Width = log2Width;
    // Works as a bit mask only if width * height is a power of two, and width must equal 1 <<
    // log2Width. An 8 x 8 texture with log2Width 3 gets the mask 63, a 32 x 1 texture with 5 gets
    // 31.
    texture->mask = width * height - 1;
    texture->bytesPerPixel = 1;
    texture->pitch = width;
    texture->pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texture->pixels[static_cast<size_t>(y * width + x)] = texel(x, y);
    }
    material->texture = std::move(texture);
    return material;
}

class SoftTargetTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 24;
    static constexpr int kPitch = 72;  // 8 guard bytes at the end of every row
    static constexpr int kGuardRows = 2;

    void SetUp() override {
        FillTestLightMap();
        // The whole 72 x 26 block becomes guard first, and then the visible 64 x 24 part is set to
        // background. What is left is the frame that is checked afterwards.
        buffer_.assign(static_cast<size_t>(kPitch) * (kHeight + kGuardRows), kGuard);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) buffer_[static_cast<size_t>(y * kPitch + x)] = kBackground;
        }
        // The viewport's last column and row are inclusive, hence the - 1.
        target_.SetViewport(0, 0, kWidth - 1, kHeight - 1);
        target_.SetPixelSize(1);
        target_.AllocBuffers();
        target_.SetBuffer(buffer_.data(), kPitch);
        // Comes after AllocBuffers, which must have made the depth buffer before it can be
        // cleared.
        target_.ClearDepth(0);
    }

    // A derived fixture with its own TearDown has to call this one, or the guard check is lost.
    void TearDown() override { ExpectGuardsUntouched(); }

    uint8_t Pixel(int x, int y) const { return buffer_[static_cast<size_t>(y * kPitch + x)]; }
    // Rows of the depth buffer follow each other every 64 entries, without the 8 guard bytes that
    // make the colour pitch 72.
    uint16_t Depth(int x, int y) const { return target_.depth[static_cast<size_t>(y * kWidth + x)]; }

    // Whether each pixel of the row has been drawn, as a string of '#' and '.'.
    std::string RowCoverage(int y) const {
        std::string row;
        // Drawn means different from 0, so a face that writes colour 0 would count as not drawn.
        // Test textures should avoid it.
        for (int x = 0; x < kWidth; ++x) row += Pixel(x, y) != kBackground ? '#' : '.';
        return row;
    }
    std::vector<int> DrawnRows() const {
        std::vector<int> rows;
        for (int y = 0; y < kHeight; ++y) {
            if (RowCoverage(y).find('#') != std::string::npos) rows.push_back(y);
        }
        return rows;
    }
    int DrawnCount() const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) n += Pixel(x, y) != kBackground ? 1 : 0;
        }
        return n;
    }

    // Index 64 is x 64 in row 0 and gets checked; index 72 is x 0 in row 1 and is skipped. The
    // first damaged byte ends the check.
    void ExpectGuardsUntouched() const {
        for (size_t i = 0; i < buffer_.size(); ++i) {
            const size_t x = i % kPitch, y = i / kPitch;
            if (x < static_cast<size_t>(kWidth) && y < static_cast<size_t>(kHeight)) continue;
            ASSERT_EQ(buffer_[i], kGuard) << "written outside the target at x " << x << ", y " << y;
        }
    }

    // Filling depends on the edges that the setup step leaves behind, so it is skipped when setup
    // reports nothing to draw. The other Draw helpers work the same way, but the default of
    // writeOnly differs between them.
    void DrawFlat(ScreenFace& f, uint8_t writeOnly = 0) {
        if (f.face().SetupFlatEdges(&target_)) f.face().FillFlat(&target_, writeOnly);
    }
    void DrawAffine(ScreenFace& f, uint8_t writeOnly = 1) {
        if (f.face().SetupAffineEdges(&target_)) f.face().FillAffine(&target_, writeOnly);
    }
    void DrawPerspective(ScreenFace& f, uint8_t writeOnly = 0) {
        if (f.face().SetupPerspectiveEdges(&target_)) f.face().FillPerspective(&target_, writeOnly);
    }
    void DrawPerspectiveLit(ScreenFace& f, uint8_t writeOnly = 1) {
        if (f.face().SetupPerspectiveLitEdges(&target_)) f.face().FillPerspectiveLit(&target_, writeOnly);
    }

    std::vector<uint8_t> buffer_;
    // Keeps a pointer into buffer_, so buffer_ must not be resized after SetUp.
    SoftRenderTarget target_;
};

}  // namespace softraster_test
