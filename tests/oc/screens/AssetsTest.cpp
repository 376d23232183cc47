// Every picture the screens' tables name exists in both picture folders of
// the generated data, spelt as the tables spell it, and each sprite's first
// picture is the largest loaded into it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "oc/names/OcNames.h"
#include "oc/screens/ScreenTables.h"
#include "tests/oc/screens/ScreensFixture.h"

namespace {

namespace fs = std::filesystem;

// All zeros stand for a file that could not be read as a bitmap.
struct BmpSize {
    int width = 0, height = 0, bits = 0;
};

// Reads just the 30 header bytes that reach to the end of the bit count: width at 18, height at
// 22, bits at 28. A missing or shorter file, or one without the BM mark, gives zeros.
BmpSize ReadSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t header[30] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[0] != 'B' || header[1] != 'M') return {};
    auto i32 = [&](int at) {
        // Put together byte by byte, lowest first as the format stores them, so the host's byte
        // order does not matter.
        return static_cast<int>(header[at] | (header[at + 1] << 8) | (header[at + 2] << 16) |
                                (header[at + 3] << 24));
    };
    return {i32(18), i32(22), header[28] | (header[29] << 8)};
}

// One sprite number, the picture loaded into it first and those that replace it later. The first
// one must be the largest, which is why it is kept apart.
struct SpriteUse {
    int sprite;
    std::string first;
    std::vector<std::string> later;
};

// Table entries may be null or empty where a button has no such picture; they are left out here.
void Add(std::vector<std::string>& names, const char* name) {
    if (name && name[0]) names.emplace_back(name);
}

// Collects, from the tables and a few fixed names, which pictures share a sprite. Both the
// existence check and the size check work from this list, so a picture added to the tables is
// covered by itself, while a new sprite needs an entry here.
std::vector<SpriteUse> SpriteUses() {
    SpriteUse tabBar{0, "top.bmp", {"tagandrel.bmp"}};
    SpriteUse panel{1, "center.bmp", {"web-1.bmp", "web-2.bmp", "finalresult.bmp", "menu.bmp", "menuf.bmp"}};
    SpriteUse hover{2, "ramp.bmp", {"bselr.bmp"}};
    SpriteUse pressed{3, "click.bmp", {}};
    SpriteUse bait{15, "bait00.bmp", {}};
    for (int screen = 0; screen < kScreenCount; ++screen) {
        for (int i = 0; i < g_ScreenButtonCount[screen]; ++i) {
            const OcScreenButton& b = g_ScreenButtons[screen][i];
            Add(tabBar.later, b.tabBar);
            Add(panel.later, b.panel);
            Add(panel.later, b.panelSingle);
            Add(hover.later, b.hover);
            Add(hover.later, b.hoverSingle);
            Add(pressed.later, b.pressed);
            Add(pressed.later, b.pressedSingle);
            // On screen 0 the pressed pictures of buttons 3 to 14 also go into sprite 15, so they
            // are measured against both first pictures.
            if (screen == 0 && i >= 3 && i <= 14) Add(bait.later, b.pressed);
        }
    }
    for (const char* name : g_PlayMenuTabBars) Add(tabBar.later, name);
    for (const auto& row : g_PlayMenuPanels)
        for (const char* name : row) Add(panel.later, name);
    for (const char* name : g_DayBoardPictures) Add(panel.later, name);
    SpriteUse fish{7, "blueshark.bmp", {}};
    for (const char* name : g_FishPictureNames) Add(fish.later, name);
    SpriteUse message{13, "message-1.bmp", {}};
    for (int i = 2; i <= 16; ++i) Add(message.later, g_MessagePictures[i]);
    SpriteUse messageFish{14, "mblack marlin.bmp", {}};
    for (const char* name : g_MessageFishPictures) Add(messageFish.later, name);
    SpriteUse help{17, "help1-1.bmp", {}};
    for (const char* name : g_HelpPages) Add(help.later, name);
    SpriteUse dim{10, "blendbait.bmp", {"blendbait.bmp"}};
    return {tabBar, panel, hover, pressed, bait, fish, message, messageFish, help, dim};
}

// Every test runs twice, once for each picture folder; the parameter picks the folder and the
// colour depth expected in it.
class AssetsTest : public ScreensTest, public ::testing::WithParamInterface<const char*> {
  protected:
    fs::path Folder() const {
        const fs::path gaming = Data() / "models" / "interface" / "gaming";
        // The parameter is a plain character pointer; the std::string makes this a comparison of
        // text, not of addresses.
        return std::string(GetParam()) == "8" ? gaming / "256bmp" : gaming;
    }
    int Bits() const { return std::string(GetParam()) == "8" ? 8 : 24; }
};

TEST_P(AssetsTest, EveryNamedPictureExistsAsSpelt) {
    // A set, because several buttons and sprites name the same picture and each file needs only
    // one look.
    std::set<std::string> names;
    for (const SpriteUse& use : SpriteUses()) {
        names.insert(use.first);
        names.insert(use.later.begin(), use.later.end());
    }
    // These names skip Add(), so no entry may be null: a std::string cannot be built from a null
    // pointer.
    for (const char* name : g_MessagePictures) names.insert(name);
    for (const char* name :
         {"otherpoint.bmp", "mypoint.bmp", "fishboard.bmp", "mapfish.bmp", "result.bmp", "lscrollpoint.bmp",
          "gchatboard.bmp", "albumboard.bmp", "capboard.bmp", "blend.bmp"})
        names.insert(name);
    for (const std::string& name : names) {
        const BmpSize size = ReadSize(Folder() / name);
        EXPECT_GT(size.width, 0) << name;
        EXPECT_EQ(size.bits, Bits()) << name;
    }
}

TEST_P(AssetsTest, FirstPictureOfEachSpriteIsTheLargest) {
    for (const SpriteUse& use : SpriteUses()) {
        const BmpSize first = ReadSize(Folder() / use.first);
        for (const std::string& name : use.later) {
            const BmpSize later = ReadSize(Folder() / name);
            // A missing later picture measures 0 x 0 and passes here;
            // EveryNamedPictureExistsAsSpelt is the test that reports it.
            EXPECT_LE(later.width, first.width) << name << " in sprite " << use.sprite;
            EXPECT_LE(later.height, first.height) << name << " in sprite " << use.sprite;
        }
    }
}

TEST_P(AssetsTest, PicturesFitWhereTheyAreDrawn) {
    for (const char* name : {"center.bmp", "web-1.bmp", "web-2.bmp", "galbum.bmp", "result1.bmp",
                             "result2.bmp", "result3.bmp", "finalresult.bmp"}) {
        const BmpSize size = ReadSize(Folder() / name);
        EXPECT_EQ(size.width, 640) << name;
        EXPECT_EQ(size.height, 480) << name;
    }
    // The board window shows 442 x 273 of the board from its scroll, at most 15 rows x 92 - 276.
    const BmpSize result = ReadSize(Folder() / "result.bmp");
    EXPECT_GE(result.width, 442);
    // The furthest scroll is 15 * 92 - 276 = 1104, and the window shows 273 lines from there, so
    // the picture needs at least 1377.
    EXPECT_GE(result.height, 15 * 92 - 276 + 273);
    const BmpSize board = ReadSize(Folder() / "fishboard.bmp");
    EXPECT_GE(board.width, 498);
    EXPECT_GT(board.height, 580);
    // The blend picture and its mask cover the same centred rectangle.
    const BmpSize blend = ReadSize(Folder() / "blendbait.bmp");
    const BmpSize mask = ReadSize(Folder() / "blend.bmp");
    // Both pictures are centred, so equal sizes are enough to make the rectangles the same.
    EXPECT_EQ(blend.width, mask.width);
    EXPECT_EQ(blend.height, mask.height);
    // Play-menu panels stand at the centred corner + (12, 31).
    const int panelX = (640 - blend.width) / 2 + 12, panelY = (480 - blend.height) / 2 + 31;
    for (const auto& row : g_PlayMenuPanels) {
        for (const char* name : row) {
            const BmpSize size = ReadSize(Folder() / name);
            // Only the right and bottom edges are checked. The corner depends on the size of the
            // blend picture, so a smaller one moves every panel right and down and leaves it less
            // room.
            EXPECT_LE(panelX + size.width, 640) << name;
            EXPECT_LE(panelY + size.height, 480) << name;
        }
    }
}

// Test names may hold only letters, digits and underscores and must differ, so each folder gets a
// readable suffix.
INSTANTIATE_TEST_SUITE_P(Folders, AssetsTest, ::testing::Values("24", "8"), [](const auto& info) {
    return std::string(info.param) == "8" ? "eight_bit" : "true_colour";
});

}  // namespace
