// The photo album in the running game: a saved picture found with its
// caption, printed on a printer of a private CUPS scheduler, put on the
// screensaver list and deleted; and a print with no printer reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "oc/names/OcNames.h"
#include "oc/settings/OcSettings.h"
#include "oc/shell/OcPaths.h"
#include "tests/e2e/game_run.h"
#include "tests/e2e/menu_script.h"
#include "tests/support/CupsServer.h"
#include "tests/support/PdfPages.h"

using e2e::GameRun;
using e2e::Rgb;

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Screen positions of the album's buttons and the main menu's album button.
constexpr int kAlbumButtonX = 318, kAlbumButtonY = 281;
constexpr int kPrintX = 612, kPrintY = 323;
constexpr int kScreenSaverX = 612, kScreenSaverY = 366;
constexpr int kDeleteX = 612, kDeleteY = 410;
constexpr int kNextX = 503, kNextY = 381;

// The orange of the seeded photo.
constexpr Rgb kPhoto{240, 120, 16};

// The run writes into its interface folder: it gets a folder of its own whose
// entries link to the shared data set's files.
void OwnInterfaceFolder(GameRun& game) {
    const fs::path models = game.install / "models";
    const fs::path shared = DEMO_DATA_PATH "/models";
    fs::remove(models);
    fs::create_directories(models / "interface");
    for (const auto& entry : fs::directory_iterator(shared)) {
        if (entry.path().filename() == "interface") continue;
        fs::create_directory_symlink(entry.path(), models / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(shared / "interface")) {
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), models / "interface" / entry.path().filename());
        else
            fs::create_symlink(entry.path(), models / "interface" / entry.path().filename());
    }
}

std::vector<uint8_t> Photo() {
    std::vector<uint8_t> file(54 + 640 * 480 * 3);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 640);
    put32(22, 480);
    file[26] = 1;
    file[28] = 24;
    for (size_t i = 54; i + 2 < file.size(); i += 3) {
        file[i] = static_cast<uint8_t>(kPhoto.b);
        file[i + 1] = static_cast<uint8_t>(kPhoto.g);
        file[i + 2] = static_cast<uint8_t>(kPhoto.r);
    }
    return file;
}

// Points the settings code at the run's install folder for the test's own reads and writes.
class InstallPathFor {
  public:
    explicit InstallPathFor(const fs::path& install) {
        const std::string text = install.string();
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
    }
    ~InstallPathFor() {
        delete[] g_InstallPath;
        g_InstallPath = nullptr;
    }
};

// A saved picture as the game leaves it: "album03.bmp" with entry 3's caption in "\wd.tbx".
void SeedAlbum(GameRun& game) {
    std::ofstream(game.install / "models" / "interface" / "album03.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(Photo().data()), static_cast<std::streamsize>(Photo().size()));
    InstallPathFor path(game.install);
    std::memset(g_Album, 0, sizeof g_Album);
    OcAlbumEntry& e = g_Album[3];
    std::snprintf(e.angler, sizeof e.angler, "%s", "ann");
    std::snprintf(e.species, sizeof e.species, "%s", "Sailfish");
    std::snprintf(e.weight, sizeof e.weight, "%s", "120");
    std::snprintf(e.boat, sizeof e.boat, "%s", "Trident");
    std::snprintf(e.location, sizeof e.location, "%s", "Miami");
    std::snprintf(e.date, sizeof e.date, "%s", "07-04-99");
    e.speciesId = 3;
    e.length = 2.5f;
    ASSERT_EQ(SaveRecordFile(), 0);
}

OcAlbumEntry ReadEntry(GameRun& game, int index) {
    InstallPathFor path(game.install);
    std::memset(g_Album, 0, sizeof g_Album);
    LoadNameAndRecordFiles(0);
    return g_Album[index];
}

// A 24-bit picture of the data set's interface folder, read once.
e2e::Image DataPicture(const std::string& name) {
    const std::vector<uint8_t> bytes =
        CupsServer::ReadBytes(fs::path(DEMO_DATA_PATH "/models/interface") / name);
    e2e::Image image;
    if (bytes.size() < 54 || bytes[28] != 24) return image;
    int32_t width = 0, height = 0;
    uint32_t offset = 0;
    std::memcpy(&offset, &bytes[10], 4);
    std::memcpy(&width, &bytes[18], 4);
    std::memcpy(&height, &bytes[22], 4);
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (width <= 0 || height <= 0 || offset + row * height > bytes.size()) return image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &bytes[offset + row * (height - 1 - y) + x * 3];
            image.pixels.push_back({p[2], p[1], p[0]});
        }
    return image;
}

// Pixels of the caption's first line that differ from the background picture.
int CaptionPixels(const e2e::Image& frame) {
    const e2e::Image background = DataPicture("album.bmp");
    if (background.width != 640 || frame.width != 640) return -1;
    int count = 0;
    for (int x = 424; x < 600; ++x)
        for (int y = 179; y < 192; ++y)
            if (!e2e::NearColour(frame.At(x, y), background.At(x, y))) ++count;
    return count;
}

bool NearPhoto(Rgb p) {
    return e2e::NearColour(p, kPhoto);
}

class AlbumRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = CupsServer::Unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
        server_ = std::make_unique<CupsServer>(game_.root / "cups");
        ASSERT_TRUE(server_->Running()) << server_->Log();
        game_.env["CUPS_SERVER"] = server_->Server();
        game_.env["HOME"] = (game_.root / "cups").string();
        game_.WriteDeviceRecord(true);
        OwnInterfaceFolder(game_);
        SeedAlbum(game_);
    }

    GameRun game_;
    std::unique_ptr<CupsServer> server_;
};

// Answers the Yes/No box with Yes: the left arrow selects it, Return gives it.
e2e::MenuScript& Yes(e2e::MenuScript& script) {
    return script.Tap("LEFT").Tap("RETURN").At(script.Time() + 400);
}

TEST_F(AlbumRun, ThePictureIsFoundPrintedListedAndDeletedAndTheFilesAgree) {
    const fs::path printed = server_->AddFilePrinter("album");
    e2e::MenuScript script;
    script.SkipIntro().Click(kAlbumButtonX, kAlbumButtonY).Line("capture album.png");
    script.Click(kPrintX, kPrintY).Line("capture question.png");
    Yes(script).Line("capture printed.png");
    script.Click(kScreenSaverX, kScreenSaverY);
    Yes(script).Click(kDeleteX, kDeleteY);
    Yes(script).Line("capture deleted.png").Line("quit 0");
    game_.Script(script.Text());
    const e2e::RunResult result = game_.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;

    // The album opened on the saved picture, with its caption beside it.
    const e2e::Image album = game_.Frame("album.png");
    ASSERT_EQ(album.width, 640);
    EXPECT_TRUE(NearPhoto(album.At(89 + 160, 155 + 120)));
    EXPECT_GT(CaptionPixels(album), 20) << "no caption drawn beside the picture";
    // The question stands over the same entry.
    EXPECT_TRUE(NearPhoto(game_.Frame("question.png").At(120, 360)));

    // One page arrived at the printer: the photo across the letter page's width.
    EXPECT_TRUE(Contains(result.log, "Print Success!\n"));
    const std::vector<PdfPage> pages = ReadPdfPages(CupsServer::WaitForFile(printed));
    ASSERT_EQ(pages.size(), 1u) << server_->Log();
    EXPECT_EQ(pages[0].width, 2550);
    EXPECT_EQ(pages[0].height, 3300);
    ASSERT_FALSE(pages[0].rgb.empty());
    const uint8_t* white = pages[0].At(1275, 600);
    EXPECT_EQ(white[0] + white[1] + white[2], 3 * 255);
    const uint8_t* photo = pages[0].At(400, 694 + 1500);
    EXPECT_TRUE(NearPhoto(Rgb{photo[0], photo[1], photo[2]}));
    // The location's panorama stands at the page picture's top right.
    const Rgb panorama = e2e::PicturePixel("pan03.bmp", 40, 20);
    const uint8_t* onPage = pages[0].At((458 + 40) * 2550 / 640 + 2, 694 + (1 + 20) * 2550 / 640 + 2);
    EXPECT_TRUE(e2e::NearColour(Rgb{onPage[0], onPage[1], onPage[2]}, panorama));

    // The screensaver list holds the entry shown: species 3, length 2.5 m.
    const std::vector<uint8_t> list = CupsServer::ReadBytes(game_.install / "sv.dat");
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(list[2], 3);
    float length = 0;
    std::memcpy(&length, &list[6], 4);
    EXPECT_FLOAT_EQ(length, 2.5f);

    // Deleted: the picture shown is gone, and so is its caption on disk.
    EXPECT_FALSE(fs::exists(game_.install / "models" / "interface" / "album03.bmp"));
    EXPECT_EQ(ReadEntry(game_, 3).angler[0], 0);
    EXPECT_FALSE(NearPhoto(game_.Frame("deleted.png").At(89 + 160, 155 + 120)));
}

TEST_F(AlbumRun, APrintWithNoPrinterSaysSoAndLogsIt) {
    e2e::MenuScript script;
    script.SkipIntro().Click(kAlbumButtonX, kAlbumButtonY).Click(kPrintX, kPrintY);
    Yes(script).Line("capture failed.png").Tap("RETURN").At(script.Time() + 300).Line("capture back.png");
    script.Line("quit 0");
    game_.Script(script.Text());
    const e2e::RunResult result = game_.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(Contains(result.log, "Print not found or not connect"));
    EXPECT_FALSE(Contains(result.log, "Print Success!"));
    // The failure's box stands over the album, then the album is back as it was.
    const Rgb box = e2e::PicturePixel("message-21.bmp", 150, 75);
    EXPECT_TRUE(e2e::NearColour(game_.Frame("failed.png").At(173 + 150, 154 + 75), box));
    EXPECT_TRUE(NearPhoto(game_.Frame("back.png").At(89 + 160, 155 + 120)));
    EXPECT_STREQ(ReadEntry(game_, 3).species, "Sailfish");
}

TEST_F(AlbumRun, NextStepsOverMissingPicturesToTheNextSavedOne) {
    std::ofstream(game_.install / "models" / "interface" / "album11.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(Photo().data()), static_cast<std::streamsize>(Photo().size()));
    e2e::MenuScript script;
    script.SkipIntro().Click(kAlbumButtonX, kAlbumButtonY).Click(kNextX, kNextY).Line("capture next.png");
    script.Line("quit 0");
    game_.Script(script.Text());
    const e2e::RunResult result = game_.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const e2e::Image next = game_.Frame("next.png");
    ASSERT_EQ(next.width, 640);
    // Picture 11 has no caption: the caption area shows the background only.
    EXPECT_TRUE(NearPhoto(next.At(89 + 160, 155 + 120)));
    EXPECT_EQ(CaptionPixels(next), 0);
}

// The whole way: a tournament run in which a fish is fought, gaffed and kept,
// its photo saved from the capture screen, then the album shows that picture
// with its caption. A tournament, as a travel run's menu page has no photo
// button and so no way to the capture screen.
TEST(AlbumWholeRun, AFishKeptInATournamentRunIsInTheAlbumWithItsCaption) {
    GameRun game;
    game.WriteDeviceRecord(true);
    game.hangSeconds = 1800;  // six minutes of play, slow under the sanitizers
    game.env["TIDEWAKE_TIME_LIMIT_MS"] = "900000";
    OwnInterfaceFolder(game);
    const e2e::MenuScript menu = e2e::StartRunScript(e2e::kKeptCatchLocation, 0, false);
    const int start = menu.Time() + 1300;
    const int fightUntil = start + e2e::kKeptCatchPlayMs;
    int nextDay = 0;
    const std::string play = e2e::PlayToAKeptCatch(start, fightUntil, e2e::kKeptCatchTrollMs) +
                             e2e::EndTheTournamentDay(fightUntil + 1000, nextDay);
    // The play menu's menu page, its photo button, Save and Yes; Back to the
    // menu page, quit fishing and Yes; then the main menu's album button.
    e2e::MenuScript script;
    script.At(nextDay).Tap("F4").At(nextDay + 500);
    script.Click(60 + 275, 50 + 97).At(script.Time() + 300).Line("capture capture.png");
    script.Click(612, 410).At(script.Time() + 300).Line("capture question.png");
    Yes(script).Line("capture saved.png");
    script.Click(612, 452).At(script.Time() + 300);
    script.Click(60 + 270, 50 + 167).At(script.Time() + 300).Click(350, 286).At(script.Time() + 3000);
    script.Click(kAlbumButtonX, kAlbumButtonY)
        .At(script.Time() + 300)
        .Line("capture album.png")
        .Line("quit 0");
    game.Script(menu.Text() + play + script.Text());
    const e2e::RunResult result = game.Run(MARROWBAY_PATH);
    ASSERT_EQ(result.exitCode, 0) << result.errors << result.log;
    EXPECT_TRUE(Contains(result.log, "  Load TagandRelease Menu!\n")) << result.log;
    EXPECT_TRUE(Contains(result.log, "go! MAIN Menu\n")) << result.log;

    // The picture and its caption, read back with the game's own loader.
    ASSERT_TRUE(fs::exists(game.install / "models" / "interface" / "album00.bmp")) << result.log;
    const OcAlbumEntry entry = ReadEntry(game, 0);
    EXPECT_STREQ(entry.angler, "ann");
    EXPECT_STREQ(entry.species, "Bluefin Tuna");
    EXPECT_GT(std::atoi(entry.weight), 100) << entry.weight;
    EXPECT_STREQ(entry.location, g_LocationNames[e2e::kKeptCatchLocation]);
    EXPECT_FALSE(fs::exists(game.install / "models" / "interface" / "album01.bmp"));

    // The album opened on the saved picture: the photo area is the grab's
    // scaled copy, not the album's background, and the caption stands beside it.
    const e2e::Image album = game.Frame("album.png");
    ASSERT_EQ(album.width, 640);
    const e2e::Image background = DataPicture("album.bmp");
    ASSERT_EQ(background.width, 640);
    int photoPixels = 0;
    for (int x = 89; x < 89 + 320; x += 8)
        for (int y = 155; y < 155 + 240; y += 8)
            if (!e2e::NearColour(album.At(x, y), background.At(x, y))) ++photoPixels;
    EXPECT_GT(photoPixels, 600) << "no picture in the album's photo area";
    EXPECT_GT(CaptionPixels(album), 20) << "no caption drawn beside the picture";
}

}  // namespace
