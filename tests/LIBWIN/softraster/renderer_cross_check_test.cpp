// The same small scene through the real mesh path, drawn once by the 3D
// device on a 16-bit surface and once by the software rasteriser into an
// 8-bit target: both must cover the same part of the screen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/DirectionalLight.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/World.h"
#include "platform/d3d.h"
#include "tests/LIBWIN/softraster/SoftRasterFixture.h"
#include "tests/support/TestDevice.h"

namespace softraster_test {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A 3D device drawing into an off-screen 16-bit surface of the scene's size.
class OffscreenDevice {
  public:
    OffscreenDevice() : device_(kWidth, kHeight, /*recording=*/false) {
        ok_ = device_.ok() && Coverage(true).size() == static_cast<size_t>(kWidth * kHeight);
    }

    bool ok() const { return ok_; }

    void Render(World& world) {
        g_D3DDevice = device_.device();
        ASSERT_EQ(g_D3DDevice->BeginScene(), D3D_OK);
        world.Render();
        ASSERT_EQ(g_D3DDevice->EndScene(), D3D_OK);
        g_D3DDevice = nullptr;
    }

    // Which pixels have been drawn (not black); clear empties the surface first.
    std::vector<bool> Coverage(bool clear = false) {
        std::vector<bool> covered;
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        IDirectDrawSurface4* surface = device_.target();
        if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return covered;
        if (desc.ddpfPixelFormat.dwRGBBitCount == 16) {
            auto* bytes = static_cast<uint8_t*>(desc.lpSurface);
            for (int y = 0; y < kHeight; ++y) {
                auto* row = reinterpret_cast<uint16_t*>(bytes + static_cast<ptrdiff_t>(y) * desc.lPitch);
                if (clear) std::memset(row, 0, kWidth * sizeof(uint16_t));
                for (int x = 0; x < kWidth; ++x) covered.push_back(row[x] != 0);
            }
        }
        surface->Unlock(nullptr);
        return covered;
    }

  private:
    TestDevice device_;
    bool ok_ = false;
};

// Faces are listed so that (P1 - P0) x (P2 - P0) points out of the solid.
struct Solid {
    std::vector<Vec3> points;
    std::vector<std::array<int, 3>> faces;
};

void AddQuad(Solid& s, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const int at = static_cast<int>(s.points.size());
    s.points.insert(s.points.end(), {a, b, c, d});
    s.faces.push_back({at, at + 1, at + 2});
    s.faces.push_back({at, at + 2, at + 3});
}

// A cube of half size h at centre, turned by yaw about y and then pitch about x.
Solid Box(const Vec3& centre, float h, float yaw, float pitch) {
    auto turn = [&](Vec3 p) {
        const float x = p.x * std::cos(yaw) + p.z * std::sin(yaw);
        const float z = -p.x * std::sin(yaw) + p.z * std::cos(yaw);
        const float y = p.y * std::cos(pitch) - z * std::sin(pitch);
        const float z2 = p.y * std::sin(pitch) + z * std::cos(pitch);
        return Vec3(centre.x + x, centre.y + y, centre.z + z2);
    };
    // Normal n with tangents t1 x t2 = n.
    const Vec3 axes[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    Solid s;
    for (const auto& side : axes) {
        const Vec3& n = side[0];
        const Vec3& t1 = side[1];
        const Vec3& t2 = side[2];
        auto corner = [&](float a, float b) {
            return turn(Vec3(h * (n.x + a * t1.x + b * t2.x), h * (n.y + a * t1.y + b * t2.y),
                             h * (n.z + a * t1.z + b * t2.z)));
        };
        AddQuad(s, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
    }
    return s;
}

void AddMesh(ObjectGroup& group, const Solid& s) {
    TriMesh* mesh = group.CreateMesh();
    mesh->AllocVertices(static_cast<int32_t>(s.points.size()));
    for (size_t i = 0; i < s.points.size(); ++i) {
        mesh->positions[i] = s.points[i];
        mesh->texCoords[i] = TexCoord{0.0f, 0.0f};
    }
    mesh->AllocFaces(static_cast<int32_t>(s.faces.size()));
    for (size_t f = 0; f < s.faces.size(); ++f) {
        Face& face = mesh->faces[f];
        face.vertexCount = 3;
        for (int k = 0; k < 3; ++k) {
            face.vertices[k] = s.faces[f][static_cast<size_t>(k)];
            ++mesh->faceUseCounts[static_cast<size_t>(face.vertices[k])];
        }
        face.ComputeNormal();
    }
}

class RendererCrossCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FillTestLightMap();
        BuildMathTables();
        world_.ambient = 0.6f;
        auto* sun = new DirectionalLight();
        sun->direction = Vec3(0.0f, -1.0f, 0.0f);
        world_.AddLight(sun);
        camera_ = new Camera();
        target_ = new SoftRenderTarget();
        target_->SetViewport(0, 0, kWidth - 1, kHeight - 1);
        camera_->SetRenderTarget(target_);
        camera_->SetCameraProjection(1.0f, 100.0f, 10920);
        world_.AddCamera(camera_);
        auto* group = new ObjectGroup();
        world_.AddGroup(group);

        AddMesh(*group, Box(Vec3(-2.5f, 0.5f, 12.0f), 1.5f, 0.5f, 0.35f));
        Solid panel;  // facing the eye, partly behind the box
        AddQuad(panel, {-1.5f, -1.0f, 16.0f}, {-1.5f, 2.0f, 16.0f}, {3.5f, 2.0f, 16.0f},
                {3.5f, -1.0f, 16.0f});
        AddMesh(*group, panel);
        Solid floor;  // seen from above, running off the bottom and the far side
        floor.points = {{-6.0f, -3.0f, 4.0f}, {0.0f, -3.0f, 60.0f}, {6.0f, -3.0f, 4.0f}};
        floor.faces = {{0, 1, 2}};
        AddMesh(*group, floor);
        AddMesh(*group, Box(Vec3(5.0f, -1.0f, 9.0f), 1.0f, -0.8f, -0.5f));  // across the right edge
    }

    void TearDown() override { UseSoftwareRenderer(); }

    std::vector<bool> RenderSoftware() {
        UseSoftwareRenderer();
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
        target_->SetPixelSize(1);
        target_->AllocBuffers();
        target_->SetBuffer(pixels.data(), kWidth);
        target_->ClearDepth(0);
        world_.Render();
        std::vector<bool> covered;
        for (uint8_t p : pixels) covered.push_back(p != 0);
        return covered;
    }

    World world_;
    Camera* camera_ = nullptr;
    SoftRenderTarget* target_ = nullptr;
};

TEST_F(RendererCrossCheckTest, BothRenderersCoverTheSameScreenArea) {
    OffscreenDevice device;
    ASSERT_TRUE(device.ok());
    UseDirect3D();
    device.Render(world_);
    const std::vector<bool> hardware = device.Coverage();
    const std::vector<bool> software = RenderSoftware();
    ASSERT_EQ(hardware.size(), software.size());

    int both = 0, onlyHardware = 0, onlySoftware = 0;
    for (size_t i = 0; i < hardware.size(); ++i) {
        both += hardware[i] && software[i] ? 1 : 0;
        onlyHardware += hardware[i] && !software[i] ? 1 : 0;
        onlySoftware += !hardware[i] && software[i] ? 1 : 0;
    }
    const int hardwareArea = both + onlyHardware, softwareArea = both + onlySoftware;
    // The scene fills a good part of the screen but not all of it.
    EXPECT_GT(hardwareArea, kWidth * kHeight / 10);
    EXPECT_LT(hardwareArea, kWidth * kHeight * 9 / 10);
    // The renderers sample pixels at different points (centres against
    // corners), so outlines may differ by about a pixel; nothing more.
    EXPECT_NEAR(softwareArea, hardwareArea, hardwareArea * 0.03);
    EXPECT_LT(onlyHardware + onlySoftware, hardwareArea * 0.08);

    // The target's bottom row is the software renderer's own rule.
    for (int x = 0; x < kWidth; ++x) EXPECT_FALSE(software[static_cast<size_t>((kHeight - 1) * kWidth + x)]);
    std::printf("covered: both %d, only 3D device %d, only software %d\n", both, onlyHardware, onlySoftware);
}

}  // namespace
}  // namespace softraster_test
