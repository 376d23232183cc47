// Game mode's sound on the real program, headless, with the rendered mix
// written to a file: the banks load when game mode starts, nothing is
// disabled, and the scene's sounds reach the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"

using e2e::GameRun;

namespace {

struct Mix {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;  // interleaved
    double Rms(double fromSeconds, double toSeconds) const {
        size_t from = static_cast<size_t>(fromSeconds * rate) * channels;
        size_t to = std::min(samples.size(), static_cast<size_t>(toSeconds * rate) * channels);
        if (from >= to) return 0;
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
    }
};

Mix ReadMix(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mix mix;
    if (file.size() < 44 || std::memcmp(file.data(), "RIFF", 4) != 0) return mix;
    uint16_t channels;
    uint32_t rate, data;
    std::memcpy(&channels, &file[22], 2);
    std::memcpy(&rate, &file[24], 4);
    std::memcpy(&data, &file[40], 4);
    if (data > file.size() - 44) return mix;
    mix.rate = static_cast<int>(rate);
    mix.channels = channels;
    mix.samples.resize(data / 2);
    std::memcpy(mix.samples.data(), &file[44], data);
    return mix;
}

}  // namespace

TEST(GameSound, GameModeLoadsTheBanksAndItsSoundsReachTheMix) {
    GameRun game;
    game.WriteDeviceRecord(false);
    game.env["TIDEWAKE_AUDIO_FILE"] = "mix.wav";
    game.Script(e2e::ShiftScript("100 post 0x401 0 0\n30000 quit 0\n", e2e::kIntroPictureMs));
    const auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_EQ(result.log.find("Sound Initialize failed!"), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("Sound disabled."), std::string::npos) << result.log;
    const Mix mix = ReadMix(game.root / "mix.wav");
    ASSERT_EQ(mix.rate, 22050);
    ASSERT_EQ(mix.channels, 2);
    // The mix's timeline is the virtual clock's: it runs to the quit, the
    // intro picture's seconds first.
    const double intro = e2e::kIntroPictureMs / 1000.0;
    EXPECT_NEAR(static_cast<double>(mix.samples.size()) / 2 / 22050, intro + 30.0, 1.0);
    // While the intro picture is up nothing plays (the intro's soundtrack
    // follows it); in game mode the scene sounds (gulls cry every 3 to 13 s).
    EXPECT_LT(mix.Rms(0, 1.0), 0.0005);
    EXPECT_GT(mix.Rms(intro + 1, intro + 30), 0.002);
}

TEST(GameSound, WithoutASoundDeviceTheGameRunsSilent) {
    GameRun game;
    game.WriteDeviceRecord(false);
    game.env["TIDEWAKE_FAIL"] = "dsound.create";
    game.Script(e2e::ShiftScript("100 post 0x401 0 0\n3000 quit 0\n", e2e::kIntroPictureMs));
    const auto result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_NE(result.log.find("Sound Initialize failed!\nSound disabled.\n"), std::string::npos)
        << result.log;
}

namespace {

struct Press {
    int x = -1, y = -1;  // none when negative
};

// A run at the main menu with the demo CD in the drive (or none), its mix
// kept; `then` is pressed after 3 s of the menu when given.
Mix MenuMix(bool withCd, int menuMs, Press then = {}) {
    GameRun game;
    game.WriteDeviceRecord(false);
    if (withCd) std::filesystem::create_directory_symlink(DEMO_DATA_PATH "/music", game.install / "music");
    game.env["TIDEWAKE_AUDIO_FILE"] = "mix.wav";
    e2e::MenuScript script;
    script.SkipIntro();
    const int menu = script.Time();
    if (then.x >= 0) script.At(menu + 3000).Click(then.x, then.y);
    script.At(menu + menuMs).Line("quit 0");
    game.Script(script.Text());
    const auto result = game.Run(MARROWBAY_PATH);
    EXPECT_EQ(result.exitCode, 0) << result.errors << result.log;
    return ReadMix(game.root / "mix.wav");
}

}  // namespace

TEST(GameSound, TheMenuPlaysTheCdTrackAgainAndAgain) {
    // The menu track lasts 8 s; the menu is shown for 20 s after the intro.
    const Mix music = MenuMix(true, 20000);
    const Mix silent = MenuMix(false, 20000);
    ASSERT_EQ(music.rate, 22050);
    ASSERT_EQ(silent.rate, 22050);
    const double menu = e2e::kIntroPictureMs / 1000.0 + 1.0;
    for (double from = menu; from + 2 <= menu + 18; from += 2) {
        EXPECT_GT(music.Rms(from, from + 2), 0.02) << "music from " << from << " s";
        EXPECT_LT(silent.Rms(from, from + 2), 0.001) << "no CD, from " << from << " s";
    }
}

TEST(GameSound, TheWorldRecordsScreenStopsTheMenuMusic) {
    const Mix mix = MenuMix(true, 12000, {318, 245});  // the world records button
    ASSERT_EQ(mix.rate, 22050);
    const double menu = e2e::kIntroPictureMs / 1000.0 + 0.5;
    EXPECT_GT(mix.Rms(menu + 0.5, menu + 2.5), 0.02);
    // The device is closed: no notification restarts it, beyond the track's end too.
    EXPECT_LT(mix.Rms(menu + 4.5, menu + 11), 0.001);
}
