// The front end on the real program from a fresh install: the intro, the main
// menu, the options, registration, a travel run set up on the real screens,
// the way back to the menu and out through the quit pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

using e2e::GameRun;
using e2e::MenuScript;
using e2e::Rgb;

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The record file stores each byte mixed, rotated and offset.
uint8_t Unscramble(uint8_t stored) {
    const auto rotated = static_cast<uint8_t>(stored - 0x33);
    const auto mixed = static_cast<uint8_t>((rotated >> 3) | (rotated << 5));
    return static_cast<uint8_t>(mixed ^ 0x5A);
}

// A corner that no button, video or box of these screens covers.
constexpr int kProbeX = 20, kProbeY = 460;

::testing::AssertionResult Shows(const GameRun& game, const std::string& capture,
                                 const std::string& picture) {
    const Rgb shown = game.Pixel(capture, kProbeX, kProbeY);
    const Rgb expected = e2e::PicturePixel(picture, kProbeX, kProbeY);
    if (expected.r >= 0 && e2e::NearColour(shown, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << capture << " shows (" << shown.r << ", " << shown.g << ", " << shown.b << "), " << picture
           << " is (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

TEST(FrontEnd, FreshInstallIntroOptionsTravelRunBackToTheMenuAndQuit) {
    GameRun game;
    game.WriteDeviceRecord(true);
    MenuScript s;
    s.At(e2e::kIntroPictureMs + 100).Line("capture intro.png");
    s.SkipIntro().Line("capture menu.png");
    // Options: the effects slider dragged to x 250.
    s.Click(318, 317).Line("capture options.png");
    s.MoveTo(300, 287).Line("mouse down 0").MoveTo(250, 287).Line("mouse up 0");
    s.Tap("ESCAPE").Line("capture menu2.png");
    // Single play: a new angler, a travel run at San Juan with the third boat.
    s.Click(318, 173).Type("ann").Line("capture names.png");
    s.Click(612, 410).Line("capture mode.png");
    s.Click(316, 175).Line("capture location.png");
    s.Click(126, 288).Click(612, 410).Line("capture boat.png");
    s.Click(250, 383).Click(250, 383).Click(612, 410);
    s.At(s.Time() + 1500).Line("capture game.png");
    // The in-game menu page of a travel run: quit fishing, and Yes.
    s.Tap("F4").Click(330, 182).Line("capture fishing.png").Click(350, 286);
    s.At(s.Time() + 2000).Line("capture back.png");
    // Quit: Escape asks, Left chooses Yes, Return answers; then the two pages.
    s.Tap("ESCAPE").Line("capture question.png").Tap("LEFT").Tap("RETURN").Line("capture quit1.png");
    s.Click(320, 240).Line("capture quit2.png").Click(320, 240);
    s.At(s.Time() + 1000).Line("exit 3");
    game.Script(s.Text());

    const auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Contains(result.log, "Select Angler: ann \n")) << result.log;
    // Each release of next logs the boat shown until then; go moves on before the screen logs.
    EXPECT_TRUE(Contains(result.log, "Boat ID : 0\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "Boat ID : 1\n")) << result.log;
    EXPECT_FALSE(Contains(result.log, "Boat ID : 2\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "Creating World...\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "go! MAIN Menu\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, " Game quit\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "Destroy window.\nGame End.\n")) << result.log;

    // Each screen shows its own background.
    EXPECT_FALSE(Shows(game, "intro.png", "main.bmp"));
    EXPECT_TRUE(Shows(game, "menu.png", "main.bmp"));
    EXPECT_TRUE(Shows(game, "options.png", "option.bmp"));
    EXPECT_TRUE(Shows(game, "menu2.png", "main.bmp"));
    EXPECT_TRUE(Shows(game, "names.png", "regist.bmp"));
    EXPECT_TRUE(Shows(game, "mode.png", "single.bmp"));
    EXPECT_TRUE(Shows(game, "location.png", "tourf.bmp"));
    EXPECT_TRUE(Shows(game, "boat.png", "boat.bmp"));
    EXPECT_FALSE(Shows(game, "game.png", "boat.bmp"));
    EXPECT_TRUE(Shows(game, "back.png", "main.bmp"));
    EXPECT_TRUE(Shows(game, "question.png", "main.bmp"));
    EXPECT_TRUE(Shows(game, "quit1.png", "gaming/web-1.bmp"));
    EXPECT_TRUE(Shows(game, "quit2.png", "gaming/web-2.bmp"));

    // The main menu's video window shows its video over the background.
    const e2e::Capture menu = game.ReadCapture("menu.png");
    int videoPixels = 0;
    for (int y = 119; y < 480; y += 4)
        for (int x = 429; x < 640; x += 4)
            videoPixels += !e2e::NearColour(menu.At(x, y), e2e::PicturePixel("main.bmp", x, y));
    EXPECT_GT(videoPixels, 50) << "the menu video is not drawn";

    // The settings files hold the angler and the volumes.
    const std::vector<uint8_t> names = ReadBytes(game.install / "fn.tbx");
    ASSERT_EQ(names.size(), 360u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names.data())), "ann");
    const std::vector<uint8_t> records = ReadBytes(game.install / "wd.tbx");
    ASSERT_EQ(records.size(), 30000u);
    EXPECT_EQ(static_cast<int8_t>(Unscramble(records[29997])), 250 - 309);  // effects
    EXPECT_EQ(static_cast<int8_t>(Unscramble(records[29998])), 120);        // voice, untouched
}

TEST(FrontEnd, TheIntroEndsByItselfInTheMainMenu) {
    GameRun game;
    game.WriteDeviceRecord(false);
    // The intro video, a few seconds long, follows the picture.
    game.Script("26000 capture menu.png\n26100 quit 0\n");
    const auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Shows(game, "menu.png", "main.bmp"));
}

TEST(FrontEnd, ATournamentLocksTheLastThreeLocations) {
    GameRun game;
    game.WriteDeviceRecord(true);
    MenuScript s;
    s.SkipIntro().Click(318, 173).Type("bo").Click(612, 410).Click(316, 218);
    // Papeete's spot is locked: the OK box opens over the location screen.
    s.Click(48, 368).Line("capture locked.png").Tap("RETURN").Line("capture after.png");
    s.Line("quit 0");
    game.Script(s.Text());
    const auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Shows(game, "after.png", "tour.bmp"));
    const Rgb box = game.Pixel("locked.png", 300, 200);
    const Rgb message = e2e::PicturePixel("message-7.bmp", 300 - 173, 200 - 154);
    EXPECT_TRUE(e2e::NearColour(box, message)) << box.r << ", " << box.g << ", " << box.b;
}

TEST(FrontEnd, WithoutASoundDeviceTheMenusRunSilent) {
    GameRun game;
    game.WriteDeviceRecord(false);
    game.env["TIDEWAKE_FAIL"] = "dsound.create";
    MenuScript s;
    s.SkipIntro().Line("capture menu.png").Click(318, 173).Line("capture names.png").Tap("ESCAPE");
    s.Tap("ESCAPE").Tap("LEFT").Tap("RETURN").Tap("ESCAPE").Tap("ESCAPE");
    s.At(s.Time() + 1000).Line("exit 3");
    game.Script(s.Text());
    const auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Contains(result.log, "ocMixer Create Failed ( main menu )\n")) << result.log;
    EXPECT_TRUE(Shows(game, "menu.png", "main.bmp"));
    EXPECT_TRUE(Shows(game, "names.png", "regist.bmp"));
}

}  // namespace
