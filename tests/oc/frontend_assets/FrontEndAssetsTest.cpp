// The front end's data: every picture, video and sound that its tables and
// screens name is in the generated data set, opens with the loaders the game
// uses, and fits both the layer it is loaded into (a layer keeps the size of
// its first picture) and the place where it is drawn (blits never clip).
// Names come from the front end's own tables where it has them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LIBWIN/video/AviFile.h"
#include "oc/frontend/OcButtonTables.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/shell/OcPaths.h"
#include "oc/shell/OcShellState.h"
#include "platform/gdi.h"
#include "platform/mmsystem.h"
#include "tools/demodata/data_paths.h"
#include "tools/demodata/demodata.h"
#include "tools/demodata/frontend_kit.h"
#include "uninstall/UninstallTables.h"

namespace {

namespace fs = std::filesystem;

// ExpectFits measures every drawing position against this screen size.
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// The data set, generated into a folder of the test program's own. Each
// part is written when a test first needs it: the videos take longest.
class GeneratedData : public ::testing::Environment {
  public:
    // Builds the pictures that most tests need, then points g_InstallPath at the folder so that
    // the game's own path functions lead there. The process id in the folder name keeps test
    // programs running at the same time apart.
    void SetUp() override {
        install_ = fs::path(::testing::TempDir()) / ("frontend_assets_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, so that old files
        // cannot stand in for missing ones.
        fs::remove_all(install_);
        Write({"front-end pictures", "interface pictures"});
        const std::string text = install_.string();
        // The path is a heap array owned by the global: the old one is released before the new one
        // is set, and the extra byte holds the terminating zero.
        delete[] g_InstallPath;
        g_InstallPath = new char[text.size() + 1];
        std::memcpy(g_InstallPath, text.c_str(), text.size() + 1);
    }
    // Releases the path and sets it to null, so nothing is left pointing at freed memory, and then
    // removes the folder.
    void TearDown() override {
        delete[] g_InstallPath;
        g_InstallPath = nullptr;
        fs::remove_all(install_);
    }
    static const fs::path& Install() { return install_; }
    // The static is initialised on the first call only, so the videos are written once however
    // many tests ask for them. The comma expression just turns the void call into a value for the
    // static.
    static void WithVideos() {
        static const bool written = (Write({"videos"}), true);
        (void)written;
    }
    static void WithSounds() {
        static const bool written = (Write({"sound banks"}), true);
        (void)written;
    }
    static void WithGamingPictures() {
        static const bool written = (Write({"gaming pictures"}), true);
        (void)written;
    }

  private:
    // Runs the writers whose names are in the set. A name that matches no writer is passed over
    // silently, so a renamed writer shows up only as missing files in the tests.
    static void Write(const std::set<std::string>& writers) {
        for (const demodata::WriterEntry& entry : demodata::Writers())
            if (writers.count(entry.name)) entry.write(install_);
    }
    // Empty until SetUp has run, so Install() is of use only inside tests, not while globals are
    // being initialised.
    static inline fs::path install_;
};

// Registering from a global initialiser puts the environment in place before the tests start, with
// no main function of its own. GoogleTest takes ownership and deletes the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GeneratedData);

// After a failed load, w and h stay 0 and would pass any check for fitting. That is why loaded is
// kept separately and checked first.
struct Size {
    int w = 0, h = 0, bits = 0;
    bool loaded = false;
};

// The path is built in a local buffer and returned as a string, so the caller gets its own copy.
std::string InterfacePath(const std::string& name) {
    char path[OC_PATH_SIZE];
    OC_MakeInterfaceFilePath(name.c_str(), path);
    return path;
}

std::string GamingPath(const std::string& name) {
    char path[OC_PATH_SIZE];
    OC_MakeGamingFilePath(name.c_str(), path);
    return path;
}

// The picture as the sprites load it.
Size LoadPicture(const std::string& path) {
    Size size;
    HANDLE image =
        LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    // A missing or unreadable file gives the default Size with loaded still false; the caller
    // decides whether that is a failure.
    if (!image) return size;
    BITMAP info{};
    GetObject(image, sizeof info, &info);
    // The sizes have already been copied into info, so the bitmap can go before they are read.
    // Only bmBits becomes invalid, and it is not used here.
    DeleteObject(image);
    size = {info.bmWidth, info.bmHeight, info.bmBitsPixel, true};
    return size;
}

// An interface picture: present under exactly the name the front end
// spells, loadable, 8 or 24 bits.
Size Interface(const std::string& name) {
    // Looks for the exact spelling on the disk, because the loader may also find a file whose name
    // differs in upper and lower case. These checks use EXPECT since GoogleTest's fatal ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(fs::exists(demodata::InterfaceDir(GeneratedData::Install()) / name)) << name << " as spelt";
    const Size size = LoadPicture(InterfacePath(name));
    EXPECT_TRUE(size.loaded) << name;
    EXPECT_TRUE(size.bits == 8 || size.bits == 24) << name << " has " << size.bits << " bits";
    return size;
}

// The right and bottom edges may touch the border of the screen: a picture drawn at x 458 can be
// up to 182 wide, as 458 + 182 = 640.
void ExpectFits(const std::string& name, const Size& size, int x, int y) {
    EXPECT_GE(x, 0) << name;
    EXPECT_GE(y, 0) << name;
    EXPECT_LE(x + size.w, kScreenW) << name << " drawn at (" << x << ", " << y << ")";
    EXPECT_LE(y + size.h, kScreenH) << name << " drawn at (" << x << ", " << y << ")";
}

// A layer: its first picture and every picture loaded into it later.
void ExpectLayer(const std::string& first, const std::set<std::string>& later) {
    // Loading the first picture sets the bounds. Each later one has to stay within them in width
    // and height separately; a smaller area alone is not enough.
    const Size layer = Interface(first);
    for (const std::string& name : later) {
        const Size size = Interface(name);
        EXPECT_LE(size.w, layer.w) << name << " is wider than " << first
                                   << ", the first picture of its layer";
        EXPECT_LE(size.h, layer.h) << name << " is taller than " << first
                                   << ", the first picture of its layer";
    }
}

// The pointer refers to the button table itself, while the two numbers are kept for failure
// messages and for comparing a row's target with its own screen.
struct Row {
    int screen, button;
    const OcButtonRow* row;
};

// Flattens the tables into one list in screen order. Screens without buttons add nothing.
std::vector<Row> AllRows() {
    std::vector<Row> rows;
    for (int screen = 0; screen < kFrontEndScreens; ++screen) {
        const OcScreenButtons& buttons = OC_ScreenButtons(screen);
        for (int b = 0; b < buttons.count; ++b) rows.push_back({screen, b, &buttons.rows[b]});
    }
    return rows;
}

// Every background the screens load into layer 0: the buttons' next
// backgrounds, the Escape table's, the first screens' and the boxes' returns.
std::set<std::string> Backgrounds() {
    std::set<std::string> names = {"main.bmp",   "multi.bmp",  "tour.bmp",
                                   "credit.bmp", "regist.bmp", "album.bmp"};
    for (const Row& r : AllRows())
        if (*r.row->nextBackground) names.insert(r.row->nextBackground);
    // Runs through the screens that can have an Escape entry; from 32 on OC_EscapeTarget returns
    // false. Both modes are asked because the background can depend on the mode, as with tour.bmp
    // and tourf.bmp on screen 10.
    for (int screen = 0; screen <= 31; ++screen) {
        for (int mode : {kRunTravel, kRunTournament}) {
            int target = 0;
            const char* background = nullptr;
            if (OC_EscapeTarget(screen, mode, target, background)) names.insert(background);
        }
    }
    return names;
}

// The order matters at the front: message-7.bmp is taken as the first picture of its layer, so the
// others are measured against it.
const std::vector<std::string>& MessagePictures() {
    static const std::vector<std::string> names = {
        "message-7.bmp",  "message-9.bmp",  "message-8.bmp",  "message-13.bmp", "message-12.bmp",
        "message-11.bmp", "message-14.bmp", "message-15.bmp", "message-16.bmp", "message-17.bmp",
        "message-18.bmp", "message-19.bmp", "message-20.bmp", "message-21.bmp", "message-22.bmp"};
    return names;
}

// Thirteen titles, matched by the thirteen descriptions in the next list. Both kinds go into the
// same layer and the same scrolling window.
const std::vector<std::string> kTitlePictures = {
    "tsan.bmp",    "tcabo.bmp",   "tmiami.bmp", "tsanj.bmp",  "tsaint.bmp",  "tcape.bmp",   "tphuket.bmp",
    "tbarrow.bmp", "tsydeny.bmp", "tbay.bmp",   "tkauai.bmp", "tcairns.bmp", "tpapeete.bmp"};
// Names are compared with the folder letter by letter, so an entry such as caimstxt.bmp has to
// stay as it is spelt here.
const std::vector<std::string> kTextPictures = {
    "santxt.bmp",   "cabotxt.bmp",   "miamitxt.bmp",  "sanjuantxt.bmp", "sainttxt.bmp",
    "capetxt.bmp",  "phukettxt.bmp", "barrowtxt.bmp", "sydneytxt.bmp",  "baytxt.bmp",
    "kauaitxt.bmp", "caimstxt.bmp",  "papeetetxt.bmp"};
const std::vector<std::string> kBoatInfo = {"icomtesse.bmp",  "isealady2.bmp", "iboatbill.bmp",
                                            "iblackhook.bmp", "itrident.bmp",  "imarlin12.bmp",
                                            "iodyssey.bmp",   "iseacalt.bmp"};
// One small picture for each of the eight boats, drawn in the boat box of the lobby rows;
// kBoatInfo holds the eight large ones.
const std::vector<std::string> kSmallBoats = {"strident.bmp",   "ssealady.bmp",  "sboatbill.bmp",
                                              "sblackhook.bmp", "scomtesse.bmp", "smarlin.bmp",
                                              "sodyssey.bmp",   "sseacalf.bmp"};

// Gives pan01.bmp to pan13.bmp. The number is padded to two digits, so a name takes nine
// characters and fits the buffer with room to spare.
std::vector<std::string> Panoramas() {
    std::vector<std::string> names;
    for (int i = 1; i <= 13; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "pan%02d.bmp", i);
        names.push_back(name);
    }
    return names;
}

// Names follow the table of time limits, so a limit of 20 asks for time20.bmp. A new entry in the
// table needs a picture of the same size, or the tests below fail.
std::vector<std::string> TimePictures() {
    std::vector<std::string> names;
    for (int minutes : kTimeLimitMinutes) names.push_back("time" + std::to_string(minutes) + ".bmp");
    return names;
}

// The map spots' pictures, which the records and location screens also put into layer 6.
std::set<std::string> SpotPictures() {
    std::set<std::string> names;
    // On each of these screens the first 13 rows are the map spots; the rows after them are other
    // buttons. The set drops pictures that several screens share.
    for (int screen : {kScreenWorldRecords, kScreenLocation, 15, 19, 24, 29})
        for (int b = 0; b < 13; ++b) names.insert(OC_ScreenButtons(screen).rows[b].pressed);
    return names;
}

TEST(FrontEndAssets, EveryButtonPictureExistsFitsTheScreenAndLiesOnItsButton) {
    int pictures = 0;
    for (const Row& r : AllRows()) {
        const OcButtonRow& row = *r.row;
        const std::string where =
            "screen " + std::to_string(r.screen) + " button " + std::to_string(r.button);
        // Treats the rollover and the pressed picture alike, each with its own drawing position,
        // which need not be the corner of the button.
        const struct {
            const char* name;
            int x, y;
        } drawn[2] = {{row.rollover, row.rolloverX, row.rolloverY},
                      {row.pressed, row.pressedX, row.pressedY}};
        for (const auto& d : drawn) {
            // An empty name means that the button has no picture for that state.
            if (!*d.name) continue;
            ++pictures;
            const Size size = Interface(d.name);
            ExpectFits(std::string(d.name) + " (" + where + ")", size, d.x, d.y);
            // The picture covers part of the rectangle that is clicked.
            const bool overlaps =
                d.x < row.right && row.left < d.x + size.w && d.y < row.bottom && row.top < d.y + size.h;
            // One shared pixel is enough. The check is meant to catch a position that belongs to
            // another button, not to demand exact alignment.
            EXPECT_TRUE(overlaps) << d.name << " lies away from its button, " << where;
        }
    }
    // Without this lower limit the test would pass if the tables came back empty.
    EXPECT_GT(pictures, 100);
}

TEST(FrontEndAssets, EveryBackgroundIsAWholeScreenAndShowsItsButtons) {
    // The two web pictures below are gaming pictures, which SetUp does not write.
    GeneratedData::WithGamingPictures();
    const std::set<std::string> backgrounds = Backgrounds();
    for (const std::string& name : backgrounds) {
        const Size size = Interface(name);
        EXPECT_EQ(size.w, kScreenW) << name;
        EXPECT_EQ(size.h, kScreenH) << name;
    }
    // The world records and options screens have no background in the button
    // tables; these are theirs for the screen machine to load.
    for (const char* name : {"intro.bmp", "please.bmp", "introback.bmp", "records.bmp", "option.bmp"}) {
        const Size size = Interface(name);
        EXPECT_EQ(size.w, kScreenW) << name;
        EXPECT_EQ(size.h, kScreenH) << name;
    }
    for (const char* name : {"web-1.bmp", "web-2.bmp"}) {
        const Size size = LoadPicture(GamingPath(name));
        EXPECT_TRUE(size.loaded) << name;
        EXPECT_EQ(size.w, kScreenW) << name;
        EXPECT_EQ(size.h, kScreenH) << name;
    }

    // Each screen entered through a button with a background shows its own
    // buttons on it: something is drawn inside every hit rectangle.
    std::map<int, std::set<std::string>> screenBackgrounds;
    for (const Row& r : AllRows()) {
        // Leaves out buttons that stay on their own screen or lead nowhere, since neither kind
        // brings up another screen with a new background.
        if (*r.row->nextBackground && r.row->target != r.screen && r.row->target >= 0)
            screenBackgrounds[r.row->target].insert(r.row->nextBackground);
    }
    // The bare backdrop serves as the reference: a background shows a button where its pixels
    // differ from this picture.
    const demodata::Picture sea = demodata::frontend::Backdrop("");
    int checked = 0;
    for (const auto& [screen, names] : screenBackgrounds) {
        for (const std::string& name : names) {
            HANDLE image = LoadImage(nullptr, InterfacePath(name).c_str(), IMAGE_BITMAP, 0, 0,
                                     LR_LOADFROMFILE | LR_CREATEDIBSECTION);
            ASSERT_NE(image, nullptr) << name;
            BITMAP bitmap{};
            // bmBits points into the bitmap that image owns, so every pixel check has to come
            // before the DeleteObject at the end of the loop.
            ASSERT_NE(GetObject(image, sizeof bitmap, &bitmap), 0);
            const auto* bits = static_cast<const uint8_t*>(bitmap.bmBits);
            ASSERT_NE(bits, nullptr) << name;
            const int stride = bitmap.bmWidthBytes;
            // The comparison below steps three bytes per pixel and would read wrong colours at any
            // other depth, so the test stops here instead.
            ASSERT_EQ(bitmap.bmBitsPixel, 24) << name;
            // Something is drawn at the button: its rectangle differs from the bare sea.
            auto drawnAt = [&](const OcButtonRow& row) {
                // Clips the rectangle to the screen so that the loop cannot read outside the
                // picture. The edges are included here, although a click on an edge does not
                // count.
                for (int y = std::max(row.top, 0); y <= std::min(row.bottom, kScreenH - 1); ++y)
                    for (int x = std::max(row.left, 0); x <= std::min(row.right, kScreenW - 1); ++x) {
                        // Rows are addressed through bmWidthBytes, since a bitmap row may be
                        // padded beyond its pixels. The three bytes are blue, green and red in
                        // that order.
                        const uint8_t* p = bits + static_cast<size_t>(y) * stride + x * 3;
                        const demodata::Rgb bare = sea.At(x, y);
                        // A single differing pixel counts as something drawn, so the search can
                        // stop at once.
                        if (p[0] != bare.b || p[1] != bare.g || p[2] != bare.r) return true;
                    }
                return false;
            };
            const OcScreenButtons& buttons = OC_ScreenButtons(screen);
            for (int b = 0; b < buttons.count; ++b) {
                EXPECT_TRUE(drawnAt(buttons.rows[b]))
                    << name << " shows nothing at button " << b << " of screen " << screen;
                ++checked;
            }
            DeleteObject(image);
        }
    }
    EXPECT_GT(checked, 150);
}

// Screens that no button gives a background load their own when entered.
TEST(FrontEndAssets, ScreensWithoutAButtonBackgroundLoadAWholeScreenOfTheirOwn) {
    for (int screen : {kScreenWorldRecords, kScreenAlbum, kScreenOptions, 6}) {
        // A new front end for each screen, so that no background loaded for the previous one can
        // satisfy the check.
        OcFrontEnd frontEnd;
        uint8_t keys[256] = {};
        OcMenuInput input;
        // Only a pointer is stored, so the key array must live until Update has run. All its bytes
        // are 0, which means no key is down.
        input.keys = keys;
        frontEnd.SetInput(input);
        frontEnd.screen = screen;
        // Making the previous screen differ from the current one lets Update treat the screen as
        // just entered, which is when it loads its background.
        frontEnd.previousScreen = kScreenMainMenu;
        frontEnd.Update(RECT{0, 0, kScreenW, kScreenH});
        const std::string name = frontEnd.layerPicture[0];
        // An empty name means that Update put nothing into the background layer. Stopping here
        // avoids a second, misleading failure from looking up a file with no name.
        ASSERT_FALSE(name.empty()) << "screen " << screen << " shows the main menu's background";
        const Size size = Interface(name);
        EXPECT_EQ(size.w, kScreenW) << name;
        EXPECT_EQ(size.h, kScreenH) << name;
    }
}

TEST(FrontEndAssets, MainMenuIsAnUncompressedTwentyFourBitScreen) {
    std::ifstream file(demodata::InterfaceDir(GeneratedData::Install()) / "main.bmp", std::ios::binary);
    // The bitmap file header takes 14 bytes and the information header 40, 54 together.
    std::vector<char> header(54);
    ASSERT_TRUE(file.read(header.data(), 54));
    // Puts a little-endian number together from its highest byte down: the bytes 80 02 00 00 give
    // 0x280, which is 640. The cast keeps a byte of 0x80 or more from being sign-extended.
    auto u32 = [&](int at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(header[at + i]);
        return v;
    };
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    // Width is at offset 18, height at 22, bits per pixel at 28 and compression at 30. The height
    // has to be plus 480; a picture stored top row first would have a negative one.
    EXPECT_EQ(u32(18), 640u);
    EXPECT_EQ(u32(22), 480u);
    EXPECT_EQ(static_cast<uint8_t>(header[28]), 24);
    EXPECT_EQ(u32(30), 0u);  // BI_RGB
}

TEST(FrontEndAssets, EveryLayerFirstPictureIsTheLargestLoadedIntoIt) {
    std::set<std::string> rollovers, pressed;
    for (const Row& r : AllRows()) {
        if (*r.row->rollover) rollovers.insert(r.row->rollover);
        if (*r.row->pressed) pressed.insert(r.row->pressed);
    }
    // In each call the first name is the picture that sets the size of the layer, and the set
    // holds whatever is loaded into it later.
    ExpectLayer("introback.bmp", Backgrounds());
    ExpectLayer("button.bmp", rollovers);
    ExpectLayer("click.bmp", pressed);

    // Several unrelated kinds of picture share this layer, so init.bmp has to be as wide as the
    // widest and as tall as the tallest of them all.
    std::set<std::string> secondary = {"ssbox.bmp", "worldtrecord.bmp"};
    for (const auto* list : {&kTitlePictures, &kTextPictures, &kBoatInfo})
        secondary.insert(list->begin(), list->end());
    for (const std::string& pan : Panoramas()) secondary.insert(pan);
    ExpectLayer("init.bmp", secondary);

    std::set<std::string> spots = SpotPictures();
    spots.insert({"optionbut.bmp", "init.bmp"});
    ExpectLayer("lname.bmp", spots);

    const std::vector<std::string> times = TimePictures();
    // The set includes the first picture itself, which trivially fits.
    ExpectLayer(times.front(), {times.begin(), times.end()});
    ExpectLayer(MessagePictures().front(), {MessagePictures().begin(), MessagePictures().end()});

    // The record board takes 17 species blocks under a 260-row window; the
    // album layers take the picture whole and scaled to 321 x 241.
    const Size board = Interface("worldrboard.bmp");
    EXPECT_GE(board.w, 180);
    // 1445 rows are 17 blocks of 85 rows each.
    EXPECT_GE(board.h, 1445);
    const Size album = Interface("albumboard.bmp");
    EXPECT_GE(album.w, 640);
    EXPECT_GE(album.h, 480);
    const Size scaled = Interface("capboard.bmp");
    EXPECT_GE(scaled.w, 321);
    EXPECT_GE(scaled.h, 241);
    // Nothing is measured for these four; they only have to exist, load and have 8 or 24 bits.
    for (const char* name : {"Scrollpoint.bmp", "chatboard.bmp", "bmulticheck.bmp", "htext2.bmp"})
        Interface(name);
}

TEST(FrontEndAssets, ScreenPicturesFitWhereTheScreensDrawThem) {
    for (const std::string& name : MessagePictures()) ExpectFits(name, Interface(name), 173, 154);
    // The album captions' board beside a question and on the album page.
    ExpectFits("capboard.bmp", Interface("capboard.bmp"), 89, 155);

    // Descriptions and titles scroll in a 137-row window at (437, 120), left of the scroll column.
    for (const auto* list : {&kTitlePictures, &kTextPictures}) {
        for (const std::string& name : *list) {
            const Size size = Interface(name);
            ExpectFits(name, size, 437, 120);
            // Between x 437 and the scroll column at 613 there is room for 176 pixels.
            EXPECT_LE(437 + size.w, 613) << name << " covers the scroll column";
            // A picture no taller than the window would leave nothing to scroll, so the height has
            // a lower limit here as well as an upper one.
            EXPECT_GT(size.h, 140) << name << " is scrolled, so it is taller than its window";
        }
    }
    for (const std::string& name : kBoatInfo) ExpectFits(name, Interface(name), 416, 90);
    ExpectFits("worldtrecord.bmp", Interface("worldtrecord.bmp"), 434, 98);
    for (int x : {129, 333}) ExpectFits("ssbox.bmp", Interface("ssbox.bmp"), x, 164);
    // The panorama goes onto the 640 x 480 album picture at (458, 1).
    for (const std::string& name : Panoramas()) ExpectFits(name, Interface(name), 458, 1);

    const std::vector<std::string> times = TimePictures();
    const Size firstTime = Interface(times.front());
    for (const std::string& name : times) {
        const Size size = Interface(name);
        // Stricter than the layer test, which lets later pictures be smaller. Each time picture
        // has to match the first exactly.
        EXPECT_EQ(size.w, firstTime.w) << name;
        EXPECT_EQ(size.h, firstTime.h) << name;
        ExpectFits(name, size, 438, 399);  // location screen
        ExpectFits(name, size, 445, 290);  // lobby
    }

    // The knob runs from x 189 to 429 on the three slider rows.
    const Size knob = Interface("optionbut.bmp");
    // Only the right end of the travel needs testing against the screen edge; anywhere further
    // left the knob has more room.
    for (int y : {213, 278, 343}) ExpectFits("optionbut.bmp", knob, 429, y);
    EXPECT_LE(189 + knob.w, 445) << "the knob at its left end overhangs the slider";

    const Size thumb = Interface("Scrollpoint.bmp");
    ExpectFits("Scrollpoint.bmp", thumb, 621, 360);  // records thumb at its lowest
    // Leaves 8 rows for the thumb. The location screen in the next line is tighter: 248 - 241
    // allows only 7, so that is the real limit on its height.
    EXPECT_LE(360 + thumb.h, 368) << "the records thumb covers the scroll-down arrow";
    EXPECT_LE(241 + thumb.h, 248) << "the location thumb covers the scroll-down arrow";
    ExpectFits("Scrollpoint.bmp", thumb, 617, 350);

    // The record board's windows.
    EXPECT_LE(439 + 180, kScreenW);

    // The lobby: ready marks, the own boat box and the boat list in every row.
    const Size mark = Interface("bmulticheck.bmp");
    // The eight rows are 28 pixels apart, so the last ready mark is drawn at y 147 + 7 * 28 = 343.
    for (int r = 0; r < 8; ++r) ExpectFits("bmulticheck.bmp", mark, 51, 147 + 28 * r);
    for (const std::string& name : kSmallBoats) {
        const Size size = Interface(name);
        for (int r = 0; r < 8; ++r) ExpectFits(name, size, 275, 149 + 28 * r);
        // The box reaches from x 275 to 360, which leaves 85 pixels for the boat.
        EXPECT_LE(size.w, 360 - 275) << name << " spills out of the boat box";
    }
    ExpectFits("fullbox.bmp", Interface("fullbox.bmp"), 273, 147);
    ExpectFits("combox.bmp", Interface("combox.bmp"), 189, 228);
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "comp" + std::to_string(i) + ".bmp";
        ExpectFits(name, Interface(name), 189, 228);
    }
}

// The video's frame size, frames and audio, read as the front end reads them.
class ProbedVideo : public AviFile {
  public:
    // The constructor cannot report failure, so the result of Open is kept in opened, and tests
    // check it before they use anything else.
    explicit ProbedVideo(const std::string& path) { opened = Open(path.c_str()) != 0; }
    bool opened = false;
    // Gives 0 when there is no video format, so the size can be asked for even after a failed
    // open.
    int Width() const { return videoFormat ? videoFormat->biWidth : 0; }
    // A negative height in the header only means that rows are stored top first, so the sign is
    // dropped.
    int Height() const { return videoFormat ? std::abs(videoFormat->biHeight) : 0; }
};

TEST(FrontEndAssets, VideosDecodeAndFitTheirWindows) {
    GeneratedData::WithVideos();
    struct Video {
        std::string name;
        int x, y;
        bool sound;
        int minFrames;
    };
    // Each entry gives the place where the video is drawn, whether it must have sound and the
    // fewest frames it may hold. The intro needs 96 because frames count from 0 and frame 95 has
    // to exist.
    std::vector<Video> videos = {{"nintro.avi", 0, 60, true, 96}, {"shark1.avi", 429, 119, false, 2}};
    for (int b = 1; b <= 8; ++b) videos.push_back({"boat" + std::to_string(b) + ".avi", 52, 142, false, 2});
    for (const Video& v : videos) {
        ProbedVideo avi(InterfacePath(v.name));
        ASSERT_TRUE(avi.opened) << v.name;
        ExpectFits(v.name, {avi.Width(), avi.Height(), 0, true}, v.x, v.y);
        // The intro skips to frame 95 on the first click.
        EXPECT_GE(avi.GetFrameCount(), v.minFrames) << v.name;
        // Works both ways: the intro must have an audio stream, and the others must not.
        EXPECT_EQ(avi.GetAudioStream() != nullptr, v.sound) << v.name;
        ASSERT_NE(avi.OpenFrameReader(nullptr), 0) << v.name;
        BITMAPINFOHEADER* header = nullptr;
        uint8_t* bits = nullptr;
        // Frame numbers start at 0, so this asks for the last one. A video cut short at the end
        // fails here even if its header looks right.
        EXPECT_NE(avi.ReadFrame(avi.GetFrameCount() - 1, &header, &bits), 0) << v.name;
    }
    // The main menu's video stays above the right-hand column of buttons.
    ProbedVideo shark(InterfacePath("shark1.avi"));
    // From y 119 down to 308 there is room for 189 rows.
    EXPECT_LE(119 + shark.Height(), 308);
}

TEST(FrontEndAssets, SoundsAndFontsAreThere) {
    GeneratedData::WithSounds();
    struct Sound {
        const char* folder;
        const char* file;
    };
    for (Sound s : {Sound{"EFFECT", "click.wav"}, Sound{"EFFECT", "s14.wav"}, Sound{"VOICE", "m06.wav"}}) {
        char path[OC_PATH_SIZE];
        OC_MakeSoundFilePath(s.folder, s.file, path);
        HMMIO file = mmioOpen(path, nullptr, MMIO_READ);
        ASSERT_NE(file, nullptr) << s.file;
        MMCKINFO riff{};
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        // Searches for a RIFF chunk of type WAVE, where 0 means it was found. The sample data
        // itself is not read.
        EXPECT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), 0u) << s.file;
        mmioClose(file, 0);
    }
    struct Font {
        const char* sheet;
        int cellW, cellH;
    };
    // The front end spells the text sheet "ntext7X13.bmp", game mode "ntext7x13.bmp": one file,
    // found under either spelling as a Windows install would find it.
    for (Font f :
         {Font{"ntext7X13.bmp", 7, 13}, Font{"ntext7x13.bmp", 7, 13}, Font{"greentext7x13.bmp", 7, 13},
          Font{"graytext7x13.bmp", 7, 13}, Font{"Sfont.bmp", 7, 11}}) {
        // Uses LoadPicture and not Interface, because Interface insists on the exact spelling and
        // the first two entries differ only in the case of one letter.
        const Size sheet = LoadPicture(InterfacePath(f.sheet));
        EXPECT_TRUE(sheet.loaded) << f.sheet;
        // A sheet holds 95 characters side by side, the number of printable ASCII characters. At 7
        // pixels each that is at least 665 pixels, while the height must be exactly one cell.
        EXPECT_GE(sheet.w, 95 * f.cellW) << f.sheet;
        EXPECT_EQ(sheet.h, f.cellH) << f.sheet;
    }
    Interface("point.bmp");
}

// Pictures drawn with black as the colour key reach a 16-bit screen: a dark
// colour that truncates to 0 there would turn into a hole.
TEST(FrontEndAssets, NoDrawnOverPictureHasAColourThatTurnsTransparentInSixteenBits) {
    const std::set<std::string> backgrounds = Backgrounds();
    int pictures = 0;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(demodata::InterfaceDir(GeneratedData::Install()))) {
        const std::string name = entry.path().filename().string();
        // Backgrounds are left out because the test is about pictures drawn over them.
        if (entry.path().extension() != ".bmp" || backgrounds.count(name)) continue;
        HANDLE image = LoadImage(nullptr, entry.path().string().c_str(), IMAGE_BITMAP, 0, 0,
                                 LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        ASSERT_NE(image, nullptr) << name;
        BITMAP bitmap{};
        ASSERT_NE(GetObject(image, sizeof bitmap, &bitmap), 0);
        // Pictures with 8 bits are passed over, since the loop below reads three bytes per pixel.
        if (bitmap.bmBitsPixel == 24 && bitmap.bmBits) {
            ++pictures;
            const auto* bits = static_cast<const uint8_t*>(bitmap.bmBits);
            int holes = 0;
            for (int y = 0; y < bitmap.bmHeight; ++y)
                for (int x = 0; x < bitmap.bmWidth; ++x) {
                    const uint8_t* p = bits + static_cast<size_t>(y) * bitmap.bmWidthBytes + x * 3;
                    const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
                    // Repeats the cut to 5 bits of red, 6 of green and 5 of blue. Red 7, green 3
                    // and blue 7 all become 0, so that colour would turn into black, while green 4
                    // still leaves 1. Pure black is not counted, because it is meant to be
                    // transparent.
                    if (!black && (p[2] >> 3) == 0 && (p[1] >> 2) == 0 && (p[0] >> 3) == 0) ++holes;
                }
            EXPECT_EQ(holes, 0) << name;
        }
        DeleteObject(image);
    }
    EXPECT_GT(pictures, 100);
}

TEST(FrontEndAssets, TheSameBuildWritesTheSamePictures) {
    // The second copy goes into a folder beside the first, so neither run can overwrite or reuse
    // the other's files.
    const fs::path again = GeneratedData::Install().string() + "_again";
    fs::remove_all(again);
    for (const demodata::WriterEntry& entry : demodata::Writers()) {
        if (entry.name == "front-end pictures") entry.write(again);
    }
    // A file that cannot be opened reads as an empty string, so one missing from the first set
    // shows up as a difference.
    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int files = 0;
    // Goes through the second set only. The first folder also holds the interface pictures, which
    // are not written again and would have nothing to compare with.
    for (const fs::directory_entry& entry : fs::directory_iterator(demodata::InterfaceDir(again))) {
        const fs::path first = demodata::InterfaceDir(GeneratedData::Install()) / entry.path().filename();
        EXPECT_EQ(bytes(entry.path()), bytes(first)) << entry.path().filename();
        ++files;
    }
    EXPECT_GT(files, 150);
    fs::remove_all(again);
}

TEST(FrontEndAssets, TheUninstallerRemovesEveryGeneratedFrontEndFile) {
    // The videos land in the same folder, so they have to be there before it is listed, or they
    // would go unchecked.
    GeneratedData::WithVideos();
    std::set<std::string> listed;
    // Takes a copy of each path, because it is changed to lower case in place.
    for (std::string path : uninstall::InstalledFiles()) {
        std::transform(path.begin(), path.end(), path.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        listed.insert(path);
    }
    int files = 0;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(demodata::InterfaceDir(GeneratedData::Install()))) {
        if (!entry.is_regular_file()) continue;
        // Builds the name as the uninstaller lists it, starting at the install folder and with
        // backslashes: main.bmp becomes \models\interface\main.bmp.
        std::string path = "\\models\\interface\\" + entry.path().filename().string();
        // Keeps the original spelling for the failure message, as path is about to become lower
        // case for the comparison.
        const std::string shown = path;
        std::transform(path.begin(), path.end(), path.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(listed.count(path)) << shown << " stays behind after uninstalling";
        ++files;
    }
    // Guards against passing on an empty or half-written folder, where the loop would have little
    // to check.
    EXPECT_GT(files, 200);
}

}  // namespace
