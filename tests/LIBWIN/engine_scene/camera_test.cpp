/*
 * Checks the camera's projection, view, look-at, angles and file format, then how a directional
 * light shades a face. The camera fixture sets a render target before the projection, because the
 * projection cannot be shaped without one. Tests that read the view matrix call BeginFrame first,
 * which brings it in line with the frame and the look-at target. The light is prepared with a
 * camera before it lights a face, since it works with a direction in view space. Angles are 16-bit
 * units with 65536 to a full turn, so 16384 is a quarter turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/ScreenVertex.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/DirectionalLight.h"
#include "LIBWIN/engine/scene/World.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"

namespace {

// Compares each component on its own. A tolerance of 0 asks for exact equality, which suits values
// that are only stored and read back.
void ExpectVecNear(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The game's camera: 640x480, near 1, far 100, 60 degrees.
class CameraTest : public ::testing::Test {
  protected:
    // The tables are built once, before the first fixture of the suite sets its projection or
    // turns a frame.
    static void SetUpTestSuite() { BuildMathTables(); }
    void SetUp() override {
        auto* target = new SoftRenderTarget();
        // The corners are inclusive: 0 to 639 and 0 to 479 give the 640 x 480 screen whose centre
        // projects to (320, 240).
        target->SetViewport(0, 0, 639, 479);
        camera.SetRenderTarget(target);
        camera.SetCameraProjection(1.0f, 100.0f, 10920);
        // The test's name is part of the folder, so tests that write files do not meet each
        // other's, and TearDown can remove the whole folder.
        dir = std::filesystem::temp_directory_path() /
              ("camera_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string PathOf(const char* name) const { return (dir / name).string(); }

    Camera camera;
    std::filesystem::path dir;
};

TEST_F(CameraTest, NewCameraDefaults) {
    Camera fresh;
    EXPECT_EQ(fresh.renderTarget, nullptr);
    ExpectVecNear(fresh.lookAtTarget, {0, 0, 1}, 0.0f);
    EXPECT_EQ(fresh.lookAt, 0);
    EXPECT_EQ(fresh.disabled, 0);
    for (int i = 0; i < 16; ++i) {
        // In a flat 4 x 4 array the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
        const float identity = (i % 5 == 0) ? 1.0f : 0.0f;
        EXPECT_EQ(fresh.view.m[i], identity);
        EXPECT_EQ(fresh.projection.m[i], identity);
        EXPECT_EQ(fresh.inverseProjection.m[i], identity);
    }
    // Without a target the projection cannot be shaped and stays as it is.
    fresh.SetCameraProjection(1.0f, 100.0f, 10920);
    EXPECT_EQ(fresh.projection.m[0], 1.0f);
}

TEST_F(CameraTest, PlanesAgreeWithTheProjection) {
    // Points around the edges of the view volume: inside every plane exactly
    // when inside the clip volume (-w <= x, y <= w, 0 <= z <= w).
    const Vec3 points[] = {{0, 0, 5},      {2.8f, 0, 5},   {2.9f, 0, 5},    {-2.9f, 0, 5},  {0, 2.1f, 5},
                           {0, 2.2f, 5},   {0, -2.2f, 5},  {0, 0, 0.99f},   {0, 0, 1.01f},  {0, 0, 99.9f},
                           {0, 0, 100.1f}, {-1, -1, 0.5f}, {57, 43, 99.0f}, {58, 0, 99.0f}, {0, 0, -3}};
    // The points come in pairs just inside and just outside a limit. At depth 5 the half width is
    // 5 * tan(30 degrees), about 2.89, so 2.8 is in and 2.9 is out; the half height is three
    // quarters of that, about 2.16, which parts 2.1 from 2.2.
    for (const Vec3& p : points) {
        bool insidePlanes = true;
        for (const Plane& plane : camera.planes) insidePlanes = insidePlanes && plane.Contains(p);
        const Vec4 c = Vec3MulMat4(p, camera.projection);
        const bool insideClip =
            c.x >= -c.w && c.x <= c.w && c.y >= -c.w && c.y <= c.w && c.z >= 0 && c.z <= c.w;
        EXPECT_EQ(insidePlanes, insideClip) << p.x << " " << p.y << " " << p.z;
    }
    // The signs differ because the near and far planes face opposite ways.
    EXPECT_FLOAT_EQ(camera.planes[kPlaneNear].d, 1.0f);
    EXPECT_FLOAT_EQ(camera.planes[kPlaneFar].d, -100.0f);
}

TEST_F(CameraTest, InverseProjectionUndoesTheProjection) {
    const Vec3 p{1.5f, -0.7f, 12.0f};
    const Vec4 c = Vec3MulMat4(p, camera.projection);
    const float* m = camera.inverseProjection.m;
    // The clip position is used before any division by w, so the product is the point itself and
    // needs no division either. Vectors are rows here, which puts the translation in m[12] to
    // m[14].
    const Vec3 back{c.x * m[0] + c.y * m[4] + c.z * m[8] + c.w * m[12],
                    c.x * m[1] + c.y * m[5] + c.z * m[9] + c.w * m[13],
                    c.x * m[2] + c.y * m[6] + c.z * m[10] + c.w * m[14]};
    ExpectVecNear(back, p, 1e-4f);
}

TEST_F(CameraTest, ViewMatrixGivesEyeCoordinates) {
    camera.frame.Rotate(0, 16384, 0);  // looking along -x
    camera.SetPosition(10, 2, 3);
    // The view matrix follows the frame only from this call on; the turn and the position set
    // above are not in it before.
    camera.BeginFrame();
    const Vec4 v = Vec3MulMat4({4, 2, 3}, camera.view);  // 6 in front of the eye
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 0, 1e-5);
    EXPECT_NEAR(v.z, 6, 1e-5);
    // A point one unit to the right of the eye must come out at x = 1, which catches a mirrored
    // view.
    const Vec4 r = Vec3MulMat4(Vec3Add(camera.frame.position, camera.frame.Right()), camera.view);
    EXPECT_NEAR(r.x, 1, 1e-5);
}

TEST_F(CameraTest, LookAtTurnsTowardTheTargetWithALevelRight) {
    camera.SetPosition(0, 10, 0);
    camera.lookAtTarget = {0, 0, 10};
    camera.lookAt = 1;
    camera.BeginFrame();
    // From (0, 10, 0) to (0, 0, 10) the direction is (0, -10, 10), of length sqrt(200).
    // Normalised, that is (0, -k, k) with k about 0.707.
    const float k = std::sqrt(0.5f);
    ExpectVecNear(camera.frame.Forward(), {0, -k, k});
    ExpectVecNear(camera.frame.Right(), {1, 0, 0});
    ExpectVecNear(camera.frame.Up(), {0, k, k});
    const Vec4 v = Vec3MulMat4(camera.lookAtTarget, camera.view);
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 0, 1e-5);
    EXPECT_NEAR(v.z, std::sqrt(200.0f), 1e-4);
}

TEST_F(CameraTest, LookAtWithoutDirectionKeepsTheAxes) {
    camera.frame.Rotate(0, 3000, 0);
    const Frame before = camera.frame;
    struct Case {
        Vec3 position, target;
    };
    // Both cases leave the look-at without a usable answer: in the first the target is the eye
    // itself, so there is no direction at all; in the second the direction is vertical, so it
    // gives no level right axis.
    const Case cases[] = {{{1, 2, 3}, {1, 2, 3}}, {{0, 0, 0}, {0, 50, 0}}};
    // The checks after the loop read the frame left by the last case, so the straight-up case must
    // stay last.
    for (const Case& c : cases) {
        camera.frame = before;
        camera.frame.position = c.position;
        camera.lookAtTarget = c.target;
        camera.lookAt = 1;
        camera.BeginFrame();
        for (float e : camera.view.m) ASSERT_TRUE(std::isfinite(e));
        EXPECT_NEAR(Vec3Dot(camera.frame.Right(), camera.frame.Forward()), 0, 1e-5);
        EXPECT_NEAR(camera.frame.Up().Length(), 1, 1e-5);
    }
    // Straight up: forward follows the target, right stays as it was (level).
    ExpectVecNear(camera.frame.Forward(), {0, 1, 0});
    ExpectVecNear(camera.frame.Right(), before.Right());
}

TEST_F(CameraTest, ProjectVertexMapsToTheScreen) {
    camera.BeginFrame();
    const Mat4 m = Mat4Mul(camera.view, camera.projection);
    // The camera stands at the origin with identity axes, so view and world coordinates agree. At
    // depth 10, rhw is 1 / 10.
    ScreenVertex centre{};
    centre.view = {0, 0, 10};
    camera.ProjectVertex(centre, m);
    EXPECT_NEAR(centre.sx, 320, 1e-3);
    EXPECT_NEAR(centre.sy, 240, 1e-3);
    EXPECT_NEAR(centre.rhw, 0.1f, 1e-6);
    // On the right edge of the view at that depth.
    ScreenVertex edge{};
    // The factor turns angle units into radians (2 pi / 65536). Half the view angle gives the x
    // where x / w is 1, which maps to 320 + 320 = 640.
    edge.view = {10 * std::tan(10920 * 9.587379924285257e-5f / 2), 0, 10};
    camera.ProjectVertex(edge, m);
    EXPECT_NEAR(edge.sx, 640, 1e-2);
}

TEST_F(CameraTest, AnglesAndMove) {
    camera.SetAngles(65000, 1, 2);
    camera.AddAngles(1000, -2, 0);
    // Angles wrap at 16 bits: 65000 + 1000 - 65536 = 464, and 1 - 2 becomes 65535.
    EXPECT_EQ(camera.angles.a, 464);
    EXPECT_EQ(camera.angles.b, 65535);
    camera.SetPosition(1, 2, 3);
    camera.Move(1, -1, 0.5f);
    ExpectVecNear(camera.frame.position, {2, 1, 3.5f}, 0.0f);
}

TEST_F(CameraTest, SaveWritesFiftyFourLittleEndianBytes) {
    // The bytes within a value differ, so a swapped byte order would show in the checks.
    camera.SetAngles(0x1234, 0xBEEF, 7);
    camera.SetPosition(1.5f, -2.0f, 1000.0f);
    camera.frame.Rotate(0, 16384, 0);
    ASSERT_TRUE(camera.Save(PathOf("cam.dat").c_str()));
    std::ifstream in(PathOf("cam.dat"), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    // Three 2-byte angles take 6 bytes and the position's three floats 12, which leaves 36 for the
    // nine floats of the axes. The checks below index the vector and need this size.
    ASSERT_EQ(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2], 0xEF);
    EXPECT_EQ(bytes[3], 0xBE);
    // 1.5f is 0x3FC00000.
    EXPECT_EQ(bytes[6], 0x00);
    EXPECT_EQ(bytes[8], 0xC0);
    EXPECT_EQ(bytes[9], 0x3F);

    Camera other;
    ASSERT_TRUE(other.Load(PathOf("cam.dat").c_str()));
    EXPECT_EQ(other.angles.a, 0x1234);
    EXPECT_EQ(other.angles.b, 0xBEEF);
    EXPECT_EQ(other.angles.c, 7);
    ExpectVecNear(other.frame.position, camera.frame.position, 0.0f);
    for (int r = 0; r < 3; ++r) ExpectVecNear(other.frame.axes.rows[r], camera.frame.axes.rows[r], 0.0f);
}

TEST_F(CameraTest, LoadRefusesMissingShortAndNonFiniteFiles) {
    camera.SetPosition(7, 8, 9);
    camera.SetAngles(1, 2, 3);
    ASSERT_TRUE(camera.Save(PathOf("good.dat").c_str()));
    std::ifstream in(PathOf("good.dat"), std::ios::binary);
    const std::string good{std::istreambuf_iterator<char>(in), {}};
    std::string nonFinite = good;
    // Position x starts at byte 6, after the angles. It was 7.0f, whose two low bytes are 0, so
    // the patched value is 0x7F800000, positive infinity.
    nonFinite[9] = '\x7F';  // position x's top byte: 0x7F80.... is not a finite float
    nonFinite[8] = '\x80';
    struct Case {
        const char* name;
        std::string contents;
    };
    // 53 bytes is one short of a full camera, the closest a file can come and still be refused.
    const Case cases[] = {{"empty.dat", ""}, {"short.dat", good.substr(0, 53)}, {"nan.dat", nonFinite}};
    for (const Case& c : cases) {
        // The stream is a temporary and closes at the end of the statement, so the contents are on
        // disk before Load opens the file.
        std::ofstream(PathOf(c.name), std::ios::binary) << c.contents;
    }
    Camera target;
    target.SetPosition(-1, -1, -1);
    for (const Case& c : cases) {
        EXPECT_FALSE(target.Load(PathOf(c.name).c_str())) << c.name;
        // A refused file must leave the camera as it was, even when the bad value comes after
        // angles that read well, as in nan.dat.
        ExpectVecNear(target.frame.position, {-1, -1, -1}, 0.0f);
        EXPECT_EQ(target.angles.a, 0);
    }
    EXPECT_FALSE(target.Load(PathOf("missing.dat").c_str()));
    EXPECT_FALSE(target.Save(PathOf("no\\such\\folder\\cam.dat").c_str()));
    // A longer file: the first 54 bytes are the camera.
    std::ofstream(PathOf("long.dat"), std::ios::binary) << good << "extra";
    EXPECT_TRUE(target.Load(PathOf("long.dat").c_str()));
    ExpectVecNear(target.frame.position, {7, 8, 9}, 0.0f);
}

class DirectionalLightTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildMathTables(); }
    void SetUp() override {
        world.ambient = 0.6f;
        light = new DirectionalLight();
        light->direction = Vec3{0, -1, 0}.Normalized();
        world.AddLight(light);
        mesh.AllocFaces(1);
    }
    // LightFace receives only the face, so it reaches the normal through the mesh that owns the
    // face. The result is left in the face's light field.
    float LightFor(const Vec3& viewNormal) {
        mesh.viewNormals[0] = viewNormal;
        light->LightFace(&mesh.faces[0]);
        return mesh.faces[0].light;
    }

    World world;
    DirectionalLight* light = nullptr;  // owned by the world
    TriMesh mesh;
};

TEST_F(DirectionalLightTest, TheGamesSunLight) {
    Camera camera;  // identity view: view space is world space
    // This turns the light's direction into view space, so it must come before LightFace.
    light->Prepare(&camera);
    ExpectVecNear(light->viewDirection, {0, -1, 0});
    EXPECT_FLOAT_EQ(LightFor({0, 1, 0}), 1.0f);  // 0.6 + 1, clamped
    EXPECT_FLOAT_EQ(LightFor({1, 0, 0}), 0.6f);
    EXPECT_FLOAT_EQ(LightFor({0, -1, 0}), 0.6f);  // facing away: the ambient exactly
    // The normal has unit length (0.04 + 0.96 = 1) and meets the light at a cosine of 0.2, so the
    // sum is 0.6 + 0.2. At half intensity the whole sum is halved, to 0.4.
    EXPECT_NEAR(LightFor({0, 0.2f, std::sqrt(0.96f)}), 0.8f, 1e-6f);
    light->intensity = 0.5f;
    EXPECT_NEAR(LightFor({0, 0.2f, std::sqrt(0.96f)}), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(LightFor({1, 0, 0}), 0.3f);  // the ambient is scaled too
}

TEST_F(DirectionalLightTest, DirectionFollowsTheCameraView) {
    Camera camera;
    camera.frame.Rotate(-16384, 0, 0);  // camera looking straight down
    // Prepare reads the view matrix, so the turned frame has to be carried into it first.
    camera.BeginFrame();
    light->Prepare(&camera);
    ExpectVecNear(light->viewDirection, {0, 0, 1});  // the light runs into the screen
}

}  // namespace
