// Game mode's world on the real program: the front end starts a run at the
// chosen location with the chosen boat, the scene shows sky, textured sea and gulls with
// either renderer, missing models end the program, and runs come and go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

using e2e::Capture;
using e2e::GameRun;
using e2e::Rgb;

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A script that starts a run at the location through the front end's screens;
// the tournament's last three locations are locked, so those are travel runs.
std::string StartAt(int location, int& time) {
    const e2e::MenuScript script = e2e::StartRunScript(location, 0, location >= 10);
    time = script.Time() - 1300;
    return script.Text();
}

bool Sky(const Rgb& p) {
    return p.b >= 150 && p.b >= p.r;  // blue sky or white cloud
}

bool Sea(const Rgb& p) {
    return p.b > p.r + 30 && p.r < 150;
}

// A gull is a small white body: white pixels with sea a few rows above and
// below them (clouds are white too, but only in the sky). The pointer's rows
// at the top are left out.
int GullPixels(const Capture& image) {
    int n = 0;
    for (int y = 24; y + 5 < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb p = image.At(x, y);
            if (p.r > 215 && p.g > 215 && p.b > 215 && Sea(image.At(x, y - 5)) && Sea(image.At(x, y + 5)))
                ++n;
        }
    }
    return n;
}

struct SceneCase {
    const char* name;
    bool accelerator;
    int location;
};

void PrintTo(const SceneCase& c, std::ostream* out) {
    *out << c.name;
}

class GameScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(GameScene, ShowsSkyOverATexturedSeaWithGulls) {
    GameRun game;
    game.WriteDeviceRecord(GetParam().accelerator);
    int time = 0;
    std::string script = StartAt(GetParam().location, time);
    constexpr int kCaptures = 12;
    for (int i = 0; i < kCaptures; ++i)
        script += std::to_string(time + 1500 + 1500 * i) + " capture f" + std::to_string(i) + ".png\n";
    script += std::to_string(time + 1500 * (kCaptures + 1)) + " quit 0\n";
    game.Script(script);
    const auto result = game.Run(MARROWBAY_DIAG_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Contains(result.log, "Creating World...\n Creating Fishes...\n")) << result.log;

    int framesWithGulls = 0;
    for (int i = 0; i < kCaptures; ++i) {
        const Capture image = game.ReadCapture("f" + std::to_string(i) + ".png");
        ASSERT_EQ(image.width, 640) << i;
        int sky = 0, sea = 0;
        for (int x = 0; x < 640; x += 8) {
            sky += Sky(image.At(x, 40));
            sea += Sea(image.At(x, 440));
        }
        EXPECT_GE(sky, 72) << "frame " << i << ": the top rows are not sky";
        EXPECT_GE(sea, 72) << "frame " << i << ": the bottom rows are not sea";
        // Textured: a row of the near sea is not one flat colour.
        int distinct = 0;
        Rgb last = image.At(0, 420);
        for (int x = 1; x < 640; ++x) {
            const Rgb p = image.At(x, 420);
            if (p.r != last.r || p.g != last.g || p.b != last.b) ++distinct;
            last = p;
        }
        EXPECT_GT(distinct, 12) << "frame " << i << ": the sea is flat";
        framesWithGulls += GullPixels(image) > 0;
    }
    EXPECT_GT(framesWithGulls, 0) << "no gull was in view";
}

INSTANTIATE_TEST_SUITE_P(
    Locations, GameScene,
    ::testing::Values(SceneCase{"SanDiegoAccelerator", true, 0},
                      SceneCase{"CapeOfGoodHopeAccelerator", true, 5},
                      SceneCase{"PapeeteAccelerator", true, 12}, SceneCase{"SanDiegoSoftware", false, 0},
                      SceneCase{"KauaiSoftware", false, 10}, SceneCase{"SydneySoftware", false, 8}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

TEST(GameScene, TheFrontEndStartsTheChosenLocationAndBoat) {
    GameRun game;
    game.WriteDeviceRecord(true);
    // Cape of Good Hope's map spot and the boat screen's second boat (next once).
    e2e::MenuScript script = e2e::StartRunScript(5, 1, false);
    script.At(script.Time() + 500).Line("quit 0");
    game.Script(script.Text());
    const auto result = game.Run(MARROWBAY_DIAG_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // Its first fish set is led by the Blue Shark; list boat 1 is the game's boat 1.
    EXPECT_TRUE(Contains(result.log, " Creating Fishes...\n  Blue Shark\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "  Boat ID : 1\n")) << result.log;
    // One run, started once.
    EXPECT_EQ(Count(result.log, "Creating World...\n"), 1);
}

TEST(GameScene, TheDefaultBoatIsTheFrontEndsFirstOne) {
    GameRun game;
    game.WriteDeviceRecord(false);
    e2e::MenuScript script = e2e::StartRunScript();
    script.Line("quit 0");
    game.Script(script.Text());
    const auto result = game.Run(MARROWBAY_DIAG_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.log, "  Boat ID : 4\n")) << result.log;
}

// A private copy of the data set, so that files can be taken away.
void CopyModels(GameRun& game) {
    fs::remove(game.install / "models");
    fs::copy(DEMO_DATA_PATH "/models", game.install / "models", fs::copy_options::recursive);
}

struct MissingCase {
    const char* name;
    bool accelerator;
    const char* file;  // below models/object
    const char* line;  // the log line before the path
};

void PrintTo(const MissingCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingData : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingData, EndsTheProgramWithItsLogLine) {
    GameRun game;
    CopyModels(game);
    const fs::path file = game.install / "models" / "object" / GetParam().file;
    ASSERT_TRUE(fs::remove(file)) << file;
    game.WriteDeviceRecord(GetParam().accelerator);
    game.Script(e2e::ShiftScript("100 post 0x401 0 0\n3000 quit 0\n", e2e::kIntroPictureMs));
    const auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 255) << result.errors << result.log;
    // The game names the file as it built the path.
    std::string path = GetParam().file;
    for (char& c : path)
        if (c == '/') c = '\\';
    EXPECT_TRUE(Contains(result.log, std::string(GetParam().line) + " '")) << result.log;
    EXPECT_TRUE(Contains(result.log, "\\models\\object\\" + path + "'\n")) << result.log;
}

INSTANTIATE_TEST_SUITE_P(
    GameScene, MissingData,
    ::testing::Values(MissingCase{"SkyAccelerator", true, "sky/24/sky.lmo", "Loading Sky mesh failed"},
                      MissingCase{"SkySoftware", false, "sky/8/sky.lmo", "Loading Sky mesh failed"},
                      MissingCase{"BirdAccelerator", true, "bird/24/bird.lmo", "Loading Bird mesh failed"},
                      MissingCase{"BirdSoftware", false, "bird/8/bird.lmo", "Loading Bird mesh failed"},
                      MissingCase{"LightMap", false, "PLAY/8/PAL.BMP", "DDLoadBitmap failed"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST(GameScene, AShortLightMapEndsTheProgram) {
    GameRun game;
    CopyModels(game);
    fs::resize_file(game.install / "models" / "object" / "PLAY" / "8" / "PAL.BMP", 3000);
    game.WriteDeviceRecord(false);
    game.Script(e2e::ShiftScript("100 post 0x401 0 0\n3000 quit 0\n", e2e::kIntroPictureMs));
    const auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 255) << result.errors;
    EXPECT_TRUE(Contains(result.log, "DDLoadBitmap failed '")) << result.log;
}

class RunsComeAndGo : public ::testing::TestWithParam<bool> {};

TEST_P(RunsComeAndGo, TenTimesMenuToGameAndBack) {
    GameRun game;
    game.WriteDeviceRecord(GetParam());
    // The first run starts from the front end's screens; the main menu (selector 1) takes each back.
    const e2e::MenuScript first = e2e::StartRunScript();
    std::string script = "700 post 0x402 0 1\n";
    for (int i = 1; i < 10; ++i) {
        const int start = 1000 + 900 * i;
        script += std::to_string(start) + " post 0x401 0 0\n";
        script += std::to_string(start + 600) + " post 0x402 0 1\n";
    }
    script += "11000 capture menu.png\n11500 quit 0\n";
    game.Script(first.Text() + e2e::ShiftScript(script, first.Time()));
    const auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_EQ(Count(result.log, "Creating World...\n"), 10) << result.log;
    EXPECT_TRUE(Contains(result.log, "Game End.\n")) << result.log;
    EXPECT_TRUE(e2e::NearColour(game.Pixel("menu.png", 100, 300), e2e::PicturePixel("main.bmp", 100, 300)));
}

INSTANTIATE_TEST_SUITE_P(GameScene, RunsComeAndGo, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Accelerator" : "Software");
                         });

}  // namespace
