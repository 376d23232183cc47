// The real program in game mode: the boat and the panels above water, a cast
// with the drag panel, on each renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

using e2e::GameRun;
using e2e::Rgb;

namespace {

::testing::AssertionResult Near(Rgb pixel, Rgb expected, int tolerance) {
    if (std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
        std::abs(pixel.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
}

// Enters game mode, waits for the world, casts with Enter and trolls; the
// run is the same every time, and by 45 s a fish is on: Space then follows it
// under water.
const char kCastScript[] =
    "100 post 0x401 0 0\n"
    "2000 capture above.png\n"
    "2500 key UP down\n"
    "2500 key RETURN down\n"
    "2600 key RETURN up\n"
    "7000 capture trolling.png\n"
    "45100 key SPACE down\n"
    "45200 key SPACE up\n"
    "47000 capture follow.png\n"
    "47500 quit 0\n";

struct Renderer {
    const char* name;
    bool accelerator;
    int tolerance;  // the software renderer shows the nearest palette colours
};

class PlayCast : public ::testing::TestWithParam<Renderer> {};

TEST_P(PlayCast, TheCastButtonGivesWayToTheFinderAndTheHookedFishIsFollowed) {
    GameRun game;
    game.WriteDeviceRecord(GetParam().accelerator);
    game.Script(e2e::ShiftScript(kCastScript, e2e::kIntroPictureMs));
    game.hangSeconds = 600;  // close to 50 s of play, slow under the sanitizers
    const e2e::RunResult result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_NE(result.log.find(" Creating Angler...\n"), std::string::npos) << result.log;
    const int tolerance = GetParam().tolerance;
    // The drag panel at the top-right corner: its frame, then the cast button
    // before the cast and the finder's screen after it.
    EXPECT_TRUE(Near(game.Pixel("above.png", 545, 140), Rgb{24, 52, 96}, tolerance));
    EXPECT_TRUE(Near(game.Pixel("above.png", 607, 79), Rgb{40, 90, 170}, tolerance));
    EXPECT_TRUE(Near(game.Pixel("trolling.png", 545, 140), Rgb{24, 52, 96}, tolerance));
    EXPECT_TRUE(Near(game.Pixel("trolling.png", 607, 79), Rgb{8, 48, 24}, tolerance));
    // Under water, the camera follows the hooked fish: its colours at the centre.
    bool fishInView = false;
    for (int y = 220; y <= 260 && !fishInView; y += 4) {
        for (int x = 300; x <= 340 && !fishInView; x += 4) {
            const Rgb p = game.Pixel("follow.png", x, y);
            fishInView = p.g > p.b + 30;
        }
    }
    EXPECT_TRUE(fishInView);
}

INSTANTIATE_TEST_SUITE_P(Renderers, PlayCast,
                         ::testing::Values(Renderer{"Accelerator", true, 8}, Renderer{"Software", false, 40}),
                         [](const ::testing::TestParamInfo<Renderer>& info) { return info.param.name; });

}  // namespace
