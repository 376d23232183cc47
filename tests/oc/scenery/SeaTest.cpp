// The sea grid around the camera, the wave function and the water frames.
#include <gtest/gtest.h>

#include <memory>

#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/World.h"
#include "oc/camera/OcCameraController.h"
#include "oc/scenery/OcSea.h"
#include "platform/testing.h"

namespace {

// Members are destroyed in reverse order, so the sea goes before the world it was given.
class Sea : public ::testing::Test {
  protected:
    void SetUp() override {
        BuildMathTables();
        UseSoftwareRenderer();  // no texture list needed
        sea.SetWorld(&world);
        g_Underwater = 0;
    }
    void Look(float x, float z, Vec3 forward) {
        camera.frame.position.Set(x, 2.0f, z);
        // The forward axis is set first, then Orthonormalize() fits the axes to one another.
        camera.frame.Forward() = forward;
        camera.frame.axes.Orthonormalize();
    }
    World world;
    OcSea sea;
    Camera camera;
};

TEST_F(Sea, GridLiesMostlyAheadOfTheCamera) {
    sea.Create(18, 18, 8.0f);
    Look(20.0f, 20.0f, Vec3(1.0f, 0.0f, 0.0f));
    sea.BuildGrid(camera);
    // The camera stands in cell 2 on both axes, int(20 / 8). Looking along +x, the grid starts 5
    // cells behind it, 2 - 5 = -3, and is centred sideways, 2 + 9 = 11.
    EXPECT_EQ(sea.originX, -3 * 8.0f);
    EXPECT_EQ(sea.originZ, 11 * 8.0f);
    EXPECT_EQ(sea.positions[0].x, -24.0f);
    EXPECT_EQ(sea.positions[0].z, 88.0f);
    // Within a row x rises by one cell, -3 + 17 = 14; from row to row z falls, 11 - 17 = -6.
    EXPECT_EQ(sea.positions[17].x, 14 * 8.0f);
    EXPECT_EQ(sea.positions[17 * 18].z, -6 * 8.0f);
    EXPECT_EQ(sea.vertexCount, 324);
    EXPECT_EQ(sea.faceCount, 289);
}

TEST_F(Sea, CellIndicesTruncateTowardZero) {
    sea.Create(18, 18, 8.0f);
    Look(-20.0f, 0.0f, Vec3(0.0f, 0.0f, 1.0f));
    sea.BuildGrid(camera);
    // int(-20 / 8) is -2, not -3; then 9 columns back for a camera along +z.
    EXPECT_EQ(sea.originX, (-2 - 9) * 8.0f);
    // The origin is the row furthest ahead, cell 13. Rows run back from there to 13 - 17 = -4,
    // behind the camera.
    EXPECT_EQ(sea.originZ, (18 + 0 - 5) * 8.0f);
}

TEST_F(Sea, WaveHeightIsAFunctionOfTheGridPosition) {
    for (int z : {-30, -1, 0, 7, 400}) EXPECT_EQ(OC_WaveHeight(0, z, 18, 0.45f, 0), 0.0f) << z;
    // z = 1 - 18 makes z plus the row count equal to 1, which leaves a sine of x alone.
    for (int x : {1, 2, 5, -9})
        EXPECT_FLOAT_EQ(OC_WaveHeight(x, 1 - 18, 18, 0.45f, 0), TableSin(14560 * x) * 0.45f);
    sea.Create(12, 12, 9.0f);
    Look(3.0f, -40.0f, Vec3(0.6f, 0.0f, 0.8f));
    sea.BuildGrid(camera);
    // The first vertex, the second one of row 1 and the last of 144. Dividing by the cell size
    // gives back the world cell, so the height belongs to the place and the waves do not slide
    // along with the camera.
    for (int n : {0, 13, 143}) {
        const Vec3& p = sea.positions[static_cast<size_t>(n)];
        EXPECT_FLOAT_EQ(
            p.y, OC_WaveHeight(static_cast<int>(p.x / 9.0f), static_cast<int>(p.z / 9.0f), 12, 0.45f, 0));
    }
}

TEST_F(Sea, FacesJoinNeighbouringVerticesAndNearOnesArePerspective) {
    sea.Create(18, 18, 8.0f);
    Look(0.0f, 0.0f, Vec3(0.0f, 0.0f, 1.0f));
    sea.BuildGrid(camera);
    // A row has 18 vertices but only 17 faces, hence the two strides. Row 1, column 3 joins
    // vertices 21, 22, 40 and 39, in order around the square.
    const Face& face = sea.faces[17 + 3];  // row 1, column 3
    EXPECT_EQ(face.vertices[0], 18 + 3);
    EXPECT_EQ(face.vertices[1], 18 + 4);
    EXPECT_EQ(face.vertices[2], 18 + 18 + 4);
    EXPECT_EQ(face.vertices[3], 18 + 18 + 3);
    EXPECT_EQ(face.material, sea.waterFrames[sea.waterFrame]);
    bool near = false, far = false;
    for (const Face& f : sea.faces) {
        EXPECT_TRUE(f.tag == 5 || f.tag == 3);
        near |= f.tag == 5;
        far |= f.tag == 3;
    }
    EXPECT_TRUE(near);
    EXPECT_TRUE(far);
}

TEST_F(Sea, UnderWaterTheLightFadesWithDistanceFromAheadOfTheCamera) {
    sea.Create(18, 18, 8.0f);
    g_Underwater = 1;
    Look(0.0f, 0.0f, Vec3(0.0f, 0.0f, 1.0f));
    sea.BuildGrid(camera);
    // The limits in the loop would also hold for a sea that is dark throughout; the brightest
    // vertex has to reach the cap.
    float brightest = 0.0f;
    for (size_t i = 0; i < sea.vertexLights.size(); ++i) {
        EXPECT_GE(sea.vertexLights[i], 0.0f);
        EXPECT_LE(sea.vertexLights[i], 0.8f);  // the software renderer's cap
        brightest = std::max(brightest, sea.vertexLights[i]);
    }
    EXPECT_EQ(brightest, 0.8f);
    g_Underwater = 0;
}

TEST_F(Sea, WaterFramesPlayBackAndForthEightyMillisecondsApart) {
    sea.Create(12, 12, 9.0f);
    platform::testing::SetClock(5000000);  // the shared frame timer has long expired
    sea.StepWaterFrame();
    EXPECT_EQ(sea.waterFrame, 1);
    sea.StepWaterFrame();
    EXPECT_EQ(sea.waterFrame, 1) << "no new frame within 80 ms";
    // The first step left frame 1, so entry i holds i + 2 until frame 17 at entry 15. The way back
    // reaches 0 at entry 32, and neither end frame is shown twice.
    std::vector<int> frames;
    for (int i = 0; i < 36; ++i) {
        platform::testing::AdvanceClock(80);
        sea.StepWaterFrame();
        frames.push_back(sea.waterFrame);
    }
    EXPECT_EQ(frames[15], 17);  // the 17th frame comes 1280 ms after the first
    EXPECT_EQ(frames[16], 16);
    EXPECT_EQ(frames[32], 0);
    EXPECT_EQ(frames[33], 1);
    for (int f : frames) EXPECT_TRUE(f >= 0 && f <= 17);
}

TEST_F(Sea, CreatingAgainReplacesTheStorage) {
    sea.Create(18, 18, 8.0f);
    sea.Create(12, 12, 9.0f);
    EXPECT_EQ(sea.vertexCount, 144);
    EXPECT_EQ(sea.faceCount, 121);
    // Twelve columns of 9 m; the figures of the first grid must be gone, not added to.
    EXPECT_EQ(sea.width, 108.0f);
    EXPECT_EQ(world.materials.count, 40);  // 20 materials per creation, kept by the world
    EXPECT_GE(g_SeaFadeStart, 0.95f);
    EXPECT_LE(g_SeaFadeStart, 0.985f);
}

}  // namespace
