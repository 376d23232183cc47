// The running program: switching modes, activation, the close button and the
// ways it ends.
#include <gtest/gtest.h>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

using e2e::GameRun;
using e2e::Rgb;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The size check keeps the substr start from wrapping below zero on a short log.
bool EndsWithFooter(const std::string& log) {
    return log.size() > 4 && log.find("Game End.\n\n\n") != std::string::npos &&
           log.substr(log.size() - 2) == "\n\n";
}

::testing::AssertionResult IsColour(Rgb pixel, Rgb expected) {
    // Exact match, for colours that survive the display's 16 bits unchanged, such as white, or
    // that come straight from a palette.
    if (pixel.r == expected.r && pixel.g == expected.g && pixel.b == expected.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
}

// The main menu's background at a point outside its buttons and video window.
::testing::AssertionResult IsMenu(Rgb pixel, int x, int y) {
    // The expected colour comes from the picture file at full depth while the screen is 16-bit,
    // hence the tolerant comparison.
    const Rgb expected = e2e::PicturePixel("main.bmp", x, y);
    if (e2e::NearColour(pixel, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << pixel.r << ", " << pixel.g << ", " << pixel.b << "), main menu (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
}

// The intro skipped, then the events of script with their times counted
// from the frame the main menu is up.
std::string FromMainMenu(const std::string& script) {
    // SkipIntro leaves the clock at 6000, so an event written at 100 runs at 6200.
    e2e::MenuScript menu;
    menu.SkipIntro();
    return menu.Text() + e2e::ShiftScript(script, menu.Time() + 100);
}

// Events from the end of the intro picture's wait.
std::string AfterIntroPicture(const std::string& script) {
    // No clicks are sent here, so a mode switch posted by such a script comes straight from the
    // intro; 200 becomes 5700.
    return e2e::ShiftScript(script, e2e::kIntroPictureMs);
}

// Message 0x401 switches to game mode and 0x402 back to the menu. Each capture comes 200 ms after
// its switch, so that the new mode has time to present a frame.
const std::string kSwitchScript = FromMainMenu(
    "100 capture menu1.png\n"
    "200 post 0x401 0 0\n"
    "400 capture game.png\n"
    "600 post 0x402 0 1\n"
    "800 capture menu2.png\n"
    "1000 quit 0\n");

TEST(ShellModes, UserMessagesSwitchMenuToGameAndBack) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.Script(kSwitchScript);
    auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(IsMenu(game.Pixel("menu1.png", 100, 300), 100, 300));
    // Game mode shows its scene: the sea at the bottom of the frame.
    const Rgb sea = game.Pixel("game.png", 630, 470);
    // Ruling out the menu's own pixel first shows that the switch happened; the blue margin then
    // shows that the scene was drawn.
    EXPECT_FALSE(IsMenu(sea, 630, 470));
    EXPECT_GT(sea.b, sea.r + 40) << sea.r << ", " << sea.g << ", " << sea.b;
    EXPECT_TRUE(IsMenu(game.Pixel("menu2.png", 320, 240), 320, 240));
    // Only the diagnostic build logs the mode switches.
    EXPECT_FALSE(Contains(result.log, "GAME MODE:"));
    EXPECT_FALSE(Contains(result.log, "deleting..."));
    EXPECT_TRUE(EndsWithFooter(result.log)) << result.log;
}

TEST(ShellModes, DiagnosticBuildLogsEachSwitch) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.Script(kSwitchScript);
    auto result = game.Run(MARROWBAY_DIAG_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.log, "\nMenu Mode deleting...\nOK.\n\nGAME MODE:\n\n")) << result.log;
    // Leaving game mode logs the texture list's own lines between the two.
    const size_t leaving = result.log.find("\nGame Mode deleting...\n");
    // Fatal, because the next search starts from this position.
    ASSERT_NE(leaving, std::string::npos) << result.log;
    // Starting at the leaving line keeps an earlier MENU MODE entry from satisfying the check.
    EXPECT_NE(result.log.find("OK.\n\nMENU MODE:\n\n", leaving), std::string::npos) << result.log;
    EXPECT_FALSE(Contains(result.log, "ERROR:"));
}

TEST(ShellModes, SoftwareRendererSwitchesToAnEightBitGameMode) {
    GameRun game;
    game.WriteDeviceRecord(false);
    game.Script(kSwitchScript);
    auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    // Game mode shows an 8-bit frame through its palette; the menus are 16-bit.
    e2e::Capture frame = game.ReadCapture("game.png");
    // These three checks must stop the test on failure, since the lines after them index the
    // pixels and the palette directly.
    ASSERT_EQ(frame.width, 640) << "no game frame was captured";
    ASSERT_EQ(frame.palette.size(), 256u) << "the game frame is not an 8-bit frame with a palette";
    ASSERT_EQ(frame.indices.size(), 640u * 480u);
    // Indices are stored row by row, 640 to a row, so (5, 5) is entry 3205.
    uint8_t index = frame.indices[5 * 640 + 5];
    EXPECT_TRUE(IsColour(frame.At(5, 5), frame.palette[index]));
    // An empty palette marks the menu's capture as a frame that is not 8-bit.
    EXPECT_TRUE(game.ReadCapture("menu1.png").palette.empty());
    EXPECT_TRUE(IsMenu(game.Pixel("menu2.png", 320, 240), 320, 240));
}

TEST(ShellModes, CloseButtonIsIgnored) {
    GameRun game;
    game.WriteDeviceRecord(true);
    // The capture after the close event needs a running program, and exit code 0 has to come from
    // the script's own quit.
    game.Script(FromMainMenu("100 close\n300 capture after.png\n500 quit 0\n"));
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(IsMenu(game.Pixel("after.png", 100, 300), 100, 300))
        << "frames stopped after the close button";
}

TEST(ShellModes, NoFramesRunWhileInactive) {
    GameRun game;
    game.WriteDeviceRecord(true);
    // Times are not shifted, so the program is deactivated while the intro picture is still up.
    // The script's exit must work without frames, and its code 7 tells this ending from an
    // ordinary quit.
    game.Script("100 deactivate\n110 capture inactive.png\n5000 exit 7\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 7);
    // A negative channel means that there is no captured picture to read.
    EXPECT_LT(game.Pixel("inactive.png", 600, 300).r, 0) << "a frame was presented while inactive";
}

TEST(ShellModes, FramesResumeAfterReactivation) {
    GameRun game;
    game.WriteDeviceRecord(true);
    // The first capture is requested while inactive, so only a frame presented after the
    // activation at 3000 can fill it. The large negative move then puts the pointer in the corner,
    // which makes the next move end at exactly (100, 50).
    game.Script(FromMainMenu(
        "100 deactivate\n110 capture resumed.png\n3000 activate\n"
        "3100 mouse move -5000 -5000\n3200 mouse move 100 50\n3300 capture moved.png\n3500 quit 0\n"));
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(IsMenu(game.Pixel("resumed.png", 100, 300), 100, 300));
    // The mouse was acquired again: its motion after the reactivation moved the pointer.
    EXPECT_TRUE(IsColour(game.Pixel("moved.png", 105, 61), Rgb{255, 255, 255}));
}

TEST(ShellModes, QuitFromGameModeTearsDownAndWritesTheFooter) {
    GameRun game;
    game.WriteDeviceRecord(true);
    // Quits 200 ms after the switch without going back to the menu, so game mode itself has to be
    // torn down.
    game.Script(AfterIntroPicture("200 post 0x401 0 0\n400 quit 0\n"));
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(Contains(result.log, "3D Accelerator selected.\nCreating World...\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "OK.\nDestroy window.\nGame End.\n")) << result.log;
    EXPECT_TRUE(EndsWithFooter(result.log));
}

TEST(ShellModes, FailedRebuildEndsInOrderWithExitCode255) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.env["TIDEWAKE_FAIL"] = "d3d.createdevice";  // only game mode asks for a 3D device
    // The exit with code 9 is a fallback: if the program outlived the failed switch, the run would
    // end with 9 instead of 255.
    game.Script(AfterIntroPicture("200 post 0x401 0 0\n5000 exit 9\n"));
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 255) << result.log;
    EXPECT_TRUE(Contains(result.log,
                         "initialize framework failed!\nChange 3D environment failed!\nDestroy window.\n"))
        << result.log;
    EXPECT_TRUE(EndsWithFooter(result.log));
}

TEST(ShellModes, StillReferencedFrameworkDestroysTheWindowAndExitsWithZero) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.env["TIDEWAKE_FAIL"] = "d3d.holdref";
    // The second message leaves game mode, which is when its 3D device has to be released. Code 9
    // at the end would show that the program had carried on after the failed release.
    game.Script(AfterIntroPicture("200 post 0x401 0 0\n400 post 0x402 0 1\n5000 exit 9\n"));
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0) << result.log;
    EXPECT_TRUE(Contains(
        result.log,
        "D3DDevice object is still referenced!\nRelease framework objects failed!\nDestroy window.\n"))
        << result.log;
}

TEST(ShellModes, LostSurfacesAreRestoredAndFramesGoOn) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.env["TIDEWAKE_FAIL"] = "ddraw.lost";
    game.Script(FromMainMenu(
        "100 mouse move -5000 -5000\n200 mouse move 100 50\n300 capture after.png\n500 quit 0\n"));
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0);
    // One capture serves all the checks, so pointer and background are judged on the same frame.
    e2e::Capture after = game.ReadCapture("after.png");
    // The pointer and the layers are sprites in system memory: the loss of
    // the display does not take them.
    EXPECT_TRUE(IsColour(after.At(105, 61), Rgb{255, 255, 255})) << "the pointer is gone";
    // Three points far apart, all clear of the pointer, so that a partly restored background is
    // noticed too.
    for (const auto& [x, y] : {std::pair{100, 300}, std::pair{300, 50}, std::pair{20, 460}})
        EXPECT_TRUE(IsMenu(after.At(x, y), x, y)) << "the background is gone at " << x << ", " << y;
}

TEST(ShellModes, LostDisplaySkipsFramesButTheScriptGoesOn) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.env["TIDEWAKE_FAIL"] = "ddraw.displaylost";
    // Neither event waits for a frame to be shown: the capture stays without a picture, and the
    // quit still ends the run with code 0.
    game.Script("300 capture skipped.png\n500 quit 0\n");
    auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.log, "Destroy window.\nGame End.\n")) << result.log;
    EXPECT_LT(game.Pixel("skipped.png", 5, 5).r, 0) << "a frame was presented without the display";
}

}  // namespace

namespace {

// Pushes the pointer past two opposite corners. The overshoot must be dropped at the edge, or the
// move by (100, 50) would not bring it back into view.
TEST(ShellModes, MenuPointerFollowsTheMouseAndStaysOnScreen) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.Script(
        FromMainMenu("100 mouse move -5000 -5000\n"  // clamped to the top left corner
                     "200 mouse move 100 50\n"
                     "300 capture moved.png\n"
                     "400 mouse move 9000 9000\n"
                     "500 capture corner.png\n"
                     "600 quit 0\n"));
    auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    const Rgb white{255, 255, 255};
    // With the pointer at (100, 50), this pixel lies 5 right and 11 down, inside its white part.
    EXPECT_TRUE(IsColour(game.Pixel("moved.png", 105, 61), white));
    // The same spot of the pointer when it stood in the corner: the background must be back there.
    EXPECT_TRUE(IsMenu(game.Pixel("moved.png", 5, 11), 5, 11));
    // The bounds are inclusive: at (640, 480) the pointer has left the screen
    // and nothing is drawn outside it.
    EXPECT_TRUE(IsMenu(game.Pixel("corner.png", 639, 479), 639, 479));
    // The place the pointer left must show the background again, so no trail remains.
    EXPECT_TRUE(IsMenu(game.Pixel("corner.png", 105, 61), 105, 61));
}

}  // namespace
