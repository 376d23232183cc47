// The in-game screens in the running game: the play menu's pages, a bait
// chosen, travel on the map answered by keyboard, the fish board, the menu
// page, the goodbye pages and the way back to the menu.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

using e2e::GameRun;
using e2e::Rgb;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Writes a script with the pointer moved to absolute positions.
class Script {
  public:
    int Time() const { return time_; }
    Script& At(int time) {
        time_ = time;
        return *this;
    }
    Script& Line(const std::string& command) {
        out_ << time_ << " " << command << "\n";
        time_ += 100;
        return *this;
    }
    Script& MoveTo(int x, int y) {
        if (!homed_) {
            Line("mouse move -3000 -3000");
            homed_ = true;
        }
        Line("mouse move " + std::to_string(x - x_) + " " + std::to_string(y - y_));
        x_ = x;
        y_ = y;
        return *this;
    }
    Script& Click(int x, int y) { return MoveTo(x, y).Line("mouse down 0").Line("mouse up 0"); }
    Script& Tap(const std::string& key) { return Line("tap " + key).Line("capture ignore.png"); }
    std::string Text() const { return prefix_ + out_.str(); }
    Script& Prefix(const std::string& text) {
        prefix_ = text;
        return *this;
    }

  private:
    std::string prefix_;
    std::ostringstream out_;
    int time_ = 0;
    int x_ = 0, y_ = 0;
    bool homed_ = false;
};

bool Yellowish(Rgb p) {
    return p.r > 200 && p.g > 150 && p.b < 100;
}

// Starts a tournament run from the front end's screens and waits for the world.
Script StartRun() {
    const e2e::MenuScript menu = e2e::StartRunScript();
    Script script;
    script.Prefix(menu.Text()).At(menu.Time() + 1300).Line("capture game.png");
    return script;
}

TEST(InGameScreens, PlayMenuPagesTravelAndGoodbyePages) {
    GameRun game;
    game.WriteDeviceRecord(true);
    Script script = StartRun();
    script.Tap("F1").Line("capture bait.png");
    // Bait 2 of the first row: its button is 108..158 x 43..168 from the panel origin (60, 50).
    script.Click(190, 150).Line("capture chosen.png");
    script.Tap("F2").Line("capture map.png");
    // A click on the sea far from the boat asks the travel question; Left and Enter answer Yes.
    script.Click(150, 200).Line("capture travel.png").Tap("LEFT").Tap("RETURN");
    script.MoveTo(600, 450).Line("capture moved.png");
    // The tabs: a function key would close the open menu.
    script.Click(250, 65).MoveTo(600, 450).Line("capture fish.png");
    script.Click(340, 65).MoveTo(600, 450).Line("capture menu.png");
    // Exit the game (button 5), Yes on the question, then the two goodbye pages.
    script.Click(330, 287).Line("capture exit.png");
    script.Click(350, 286).Line("capture web1.png");
    script.Click(320, 240).Click(320, 240).Line("capture web2.png");
    script.Click(320, 240);
    script.Line("exit 3");
    game.Script(script.Text());

    auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Contains(result.log, "  Load Play Menu!\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "  Bait ID: 4\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, " Game quit\n ")) << result.log;
    // The lit tab of the page.
    EXPECT_TRUE(Yellowish(game.Pixel("bait.png", 64, 70)));
    EXPECT_FALSE(Yellowish(game.Pixel("map.png", 64, 70)));
    EXPECT_TRUE(Yellowish(game.Pixel("map.png", 160, 70)));
    EXPECT_TRUE(Yellowish(game.Pixel("fish.png", 250, 70)));
    EXPECT_TRUE(Yellowish(game.Pixel("menu.png", 335, 70)));
    // The travel question's picture lies over the map; after Yes the boat stands where the click was.
    const Rgb question = game.Pixel("travel.png", 300, 310);
    EXPECT_LT(question.r, 40);
    EXPECT_LT(question.b, 80);
    const Rgb boat = game.Pixel("moved.png", 153, 203);
    EXPECT_TRUE(boat.r > 200 && boat.g > 200 && boat.b < 60) << boat.r << "," << boat.g << "," << boat.b;
    // The goodbye pages are full-screen pictures, the second darker than the first.
    EXPECT_GT(game.Pixel("web1.png", 320, 460).b, game.Pixel("web2.png", 320, 460).b + 20);
    // Quitting saved the settings files.
    EXPECT_TRUE(std::filesystem::exists(game.install / "fn.tbx"));
    EXPECT_TRUE(std::filesystem::exists(game.install / "wd.tbx"));
}

TEST(InGameScreens, EscapeOnTheFirstGoodbyePageJumpsToTheSecond) {
    GameRun game;
    game.WriteDeviceRecord(false);
    Script script = StartRun();
    script.Tap("F4").Click(330, 287).Click(350, 286).Line("capture web1.png");
    script.Tap("ESCAPE").Line("capture web2.png").Tap("ESCAPE").Line("exit 3");
    game.Script(script.Text());
    auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Contains(result.log, " Game quit\n ")) << result.log;
}

TEST(InGameScreens, ReturnToTheMainMenuSavesAndSwitchesModes) {
    GameRun game;
    game.WriteDeviceRecord(true);
    Script script = StartRun();
    // Return to the main menu (button 4), then Yes.
    script.Tap("F4").Click(330, 217).Line("capture question.png").Click(350, 286);
    script.At(script.Time() + 3000).Line("capture back.png").Line("quit 0");
    game.Script(script.Text());
    auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Contains(result.log, "go! MAIN Menu\n")) << result.log;
    EXPECT_TRUE(e2e::NearColour(game.Pixel("back.png", 100, 300), e2e::PicturePixel("main.bmp", 100, 300)));
    EXPECT_TRUE(std::filesystem::exists(game.install / "wd.tbx"));
}

}  // namespace
