// The album picture writer: the files of both depths, the first free slot,
// and saves that fail leaving the album as it was.
#include <gtest/gtest.h>

#include "LIBWIN/sprite/OcSprite.h"
#include "oc/boards/OcBoards.h"
#include "oc/frontend/OcFrontEnd.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcShellState.h"
#include "tests/oc/album/AlbumFixture.h"

namespace {

using namespace album_test;

// Gives the album writer surfaces with known pixels and compares the resulting files with the
// templates. OC_AlbumFile24 and OC_AlbumFile8 are called directly for the file layout, while
// SaveToAlbum runs through Screens() for the choice of slot, the caption and the record file. The
// caption's texts come partly from globals that SetUp fills and partly from the screens object, so
// a test changes one of these before it saves. Failure cases compare the picture, the caption and
// wd.tbx with their state before the save.
class AlbumWriterTest : public AlbumFixture {
  protected:
    void SetUp() override {
        AlbumFixture::SetUp();
        // This flag picks the file format: 0 writes the 24-bit file and 1 the 8-bit one.
        g_SoftwareRenderer = 0;
        g_GameMode = kRunTravel;
        std::snprintf(g_SingleAngler, sizeof g_SingleAngler, "%s", "Ana");
        std::memset(g_RecentCatches, 0, sizeof g_RecentCatches);
        // Slot 3 holds the newest catch. With it empty, SaveToAlbum has nothing to save.
        std::snprintf(g_RecentCatches[3].species, sizeof g_RecentCatches[3].species, "%s", "Sailfish");
        std::snprintf(g_RecentCatches[3].weight, sizeof g_RecentCatches[3].weight, "%s", "1,150");
        g_StartRecord.boat = 1;
    }
    void TearDown() override {
        // The screens hold a reference to a grab surface, so they go before the base fixture's
        // cleanup.
        screens_.reset();
        g_SoftwareRenderer = 0;
        AlbumFixture::TearDown();
    }

    // The in-game screens with the grab (sprite 16) on a surface of that depth.
    OcGameScreens& Screens(IDirectDrawSurface4* grab) {
        // Replaces the screens of an earlier call, so a reference returned before is dead after
        // the next one.
        screens_ = std::make_unique<OcGameScreens>();
        screens_->sprites = std::make_unique<OcSprite[]>(OcGameScreens::kSpriteCount);
        // The sprite gets a COM reference of its own, so releasing it does not take the surface
        // away from its other holder.
        grab->AddRef();
        screens_->sprites[16].bitmapSurface = grab;
        // Location 2 is the one the caption names Miami.
        screens_->location = 2;
        std::snprintf(screens_->lastCatchDate, sizeof screens_->lastCatchDate, "%s", "12-24-99");
        screens_->lastCatchSpecies = 5;
        screens_->lastCatchLength = 2.25f;
        return *screens_;
    }

    std::unique_ptr<OcGameScreens> screens_;
};

// Works on its own copy and keeps the first size bytes, which makes a truncated file of a
// well-formed one.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// Expected colours are the channel bits moved to the top of a byte with zeros below: 31 * 8 = 248
// for five bits and 63 * 4 = 252 for the green of 5-6-5.
struct PixelCase {
    const char* name;
    int bits;  // 0: 5-6-5, 15: 5-5-5
    uint16_t pixel;
    uint8_t red, green, blue;
};

TEST_F(AlbumWriterTest, The24BitFileHoldsTheTemplatesHeadersAndThePixelsBottomUp) {
    const PixelCase cases[] = {
        {"5-6-5 white", 0, 0xFFFF, 248, 252, 248}, {"5-5-5 white", 15, 0x7FFF, 248, 248, 248},
        {"5-6-5 red", 0, 0xF800, 248, 0, 0},       {"5-6-5 green", 0, 0x07E0, 0, 252, 0},
        {"5-5-5 blue", 15, 0x001F, 0, 0, 248},
    };
    const std::vector<uint8_t> main = ReadBytes(Interface() / "main.bmp");
    for (const PixelCase& c : cases) {
        IDirectDrawSurface4* surface = Make(640, 480, c.bits);
        FillSurface(surface, 0);
        // One lit pixel in a black picture shows its position as well as its colour, so a file
        // with its rows the wrong way up fails.
        SetPixel(surface, 0, 0, c.pixel);
        std::vector<uint8_t> file;
        ASSERT_TRUE(OC_AlbumFile24(surface, file)) << c.name;
        ASSERT_EQ(file.size(), 54u + 921600u) << c.name;
        // The 54 header bytes must be the template's own, including fields the pixels do not
        // depend on.
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + 54, main.begin())) << c.name;
        // The top-left pixel is the first of the last row.
        const uint8_t* p = &file[54 + 479 * 1920];
        EXPECT_EQ(p[0], c.blue) << c.name;
        EXPECT_EQ(p[1], c.green) << c.name;
        EXPECT_EQ(p[2], c.red) << c.name;
        // The first byte after the header belongs to the bottom-left pixel, which stayed black.
        EXPECT_EQ(file[54], 0) << c.name;
    }
}

TEST_F(AlbumWriterTest, The8BitFileHoldsTheTemplatesHeadersPaletteAndIndicesBottomUp) {
    IDirectDrawSurface4* surface = Make(640, 480, 8);
    FillSurface(surface, 9);
    SetPixel(surface, 5, 0, 200);
    std::vector<uint8_t> file;
    ASSERT_TRUE(OC_AlbumFile8(surface, file));
    // One byte per pixel, and 640 divides by four, so the rows need no padding: 640 * 480 =
    // 307200.
    ASSERT_EQ(file.size(), 1078u + 307200u);
    const std::vector<uint8_t> result = ReadBytes(Interface() / "gaming" / "256bmp" / "result1.bmp");
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 1078, result.begin()));
    // Pixel (5, 0) is in the last file row, at 1078 + 306560 + 5. Its index is copied as it is,
    // with no conversion through the palette.
    EXPECT_EQ(file[1078 + 479 * 640 + 5], 200);
    EXPECT_EQ(file[1078], 9);
}

TEST_F(AlbumWriterTest, ATemplateOrSurfaceThatDoesNotFitMakesNoFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> main;  // empty: no file
        int surfaceBits, width, height;
    };
    const Case cases[] = {
        {"no main.bmp", {}, 0, 640, 480},
        {"an 8-bit main.bmp", MakeBmp(640, 480, 8), 0, 640, 480},
        {"a smaller main.bmp", MakeBmp(320, 240, 24), 0, 640, 480},
        {"a cut main.bmp", Cut(MakeBmp(640, 480, 24), 30), 0, 640, 480},
        {"an 8-bit surface", MakeBmp(640, 480, 24), 8, 640, 480},
        {"a smaller surface", MakeBmp(640, 480, 24), 0, 320, 240},
    };
    for (const Case& c : cases) {
        // Removed each time, so that neither SetUp's template nor the previous case's can stand in
        // for the one under test.
        fs::remove(Interface() / "main.bmp");
        if (!c.main.empty()) WriteBytes(Interface() / "main.bmp", c.main);
        std::vector<uint8_t> file;
        EXPECT_FALSE(OC_AlbumFile24(Make(c.width, c.height, c.surfaceBits), file)) << c.name;
        // SaveBmp24 has to refuse the same input by returning 0, leaving neither the file nor its
        // temporary.
        EXPECT_EQ(OcSprite::SaveBmp24(Make(c.width, c.height, c.surfaceBits), "out.bmp"), 0) << c.name;
        EXPECT_FALSE(fs::exists(Interface() / "out.bmp")) << c.name;
        EXPECT_FALSE(fs::exists(Interface() / "out.bmp.tmp")) << c.name;
    }
}

TEST_F(AlbumWriterTest, ThePictureTakesTheFirstFreeFileAndItsCaptionIsSavedWithIt) {
    PutAlbumPicture(0, 1, 1, 1);
    PutAlbumPicture(2, 2, 2, 2);
    Caption(1, "Old", "Wahoo");  // an entry whose picture is gone is taken over
    IDirectDrawSurface4* grab = Make(640, 480);
    FillSurface(grab, 0xFFFF);
    // The slot is chosen by picture files and not by captions: 0 and 2 exist, so 1 is taken
    // although it has a caption, and 3 stays free.
    Screens(grab).SaveToAlbum();

    ASSERT_TRUE(fs::exists(AlbumFile(1)));
    EXPECT_EQ(fs::file_size(AlbumFile(1)), 54u + 921600u);
    EXPECT_FALSE(fs::exists(AlbumFile(3)));
    const OcAlbumEntry& e = g_Album[1];
    EXPECT_STREQ(e.angler, "Ana");
    EXPECT_STREQ(e.species, "Sailfish");
    EXPECT_STREQ(e.weight, "1,150");
    // g_StartRecord.boat, set to 1 in SetUp, is an index into the boat names.
    EXPECT_STREQ(e.boat, g_BoatNames[1]);
    EXPECT_STREQ(e.location, "Miami");
    EXPECT_STREQ(e.date, "12-24-99");
    EXPECT_EQ(e.speciesId, 5u);
    EXPECT_FLOAT_EQ(e.length, 2.25f);
    // On disk already: the record file read back holds the caption.
    std::memset(g_Album, 0, sizeof g_Album);
    LoadNameAndRecordFiles(0);
    EXPECT_STREQ(g_Album[1].species, "Sailfish");
}

TEST_F(AlbumWriterTest, TheSoftwareRendererWritesThe8BitFile) {
    g_SoftwareRenderer = 1;
    IDirectDrawSurface4* grab = Make(640, 480, 8);
    FillSurface(grab, 42);
    Screens(grab).SaveToAlbum();
    ASSERT_EQ(fs::file_size(AlbumFile(0)), 1078u + 307200u);
    // The grab is filled evenly with 42, so an arbitrary pixel will do.
    EXPECT_EQ(ReadBytes(AlbumFile(0))[1078 + 1000], 42);
    EXPECT_STREQ(g_Album[0].angler, "Ana");
}

TEST_F(AlbumWriterTest, TheNetworkAnglerNamesANetworkRunsPicture) {
    g_GameMode = kRunNetwork;
    std::snprintf(g_MultiAngler, sizeof g_MultiAngler, "%s", "Moe");
    // The grab is left unfilled because this test looks at the caption alone.
    Screens(Make(640, 480)).SaveToAlbum();
    EXPECT_STREQ(g_Album[0].angler, "Moe");
}

TEST_F(AlbumWriterTest, WithoutACatchOrWithAFullAlbumNothingIsSaved) {
    std::memset(g_RecentCatches, 0, sizeof g_RecentCatches);
    Screens(Make(640, 480)).SaveToAlbum();
    EXPECT_FALSE(fs::exists(AlbumFile(0)));
    EXPECT_EQ(g_Album[0].angler[0], 0);

    std::snprintf(g_RecentCatches[3].species, sizeof g_RecentCatches[3].species, "%s", "Sailfish");
    // A file in each slot is enough to make the album full, without captions.
    for (int i = 0; i < kAlbumEntries; ++i) PutAlbumPicture(i, 3, 3, 3);
    Screens(Make(640, 480)).SaveToAlbum();
    for (int i = 0; i < kAlbumEntries; ++i) EXPECT_EQ(g_Album[i].angler[0], 0) << i;
    // The folder started without this file, so its absence shows that neither refused save wrote
    // the records.
    EXPECT_FALSE(fs::exists(install_ / "wd.tbx"));
}

TEST_F(AlbumWriterTest, AFailedSaveLeavesNoPictureAndTheEntryAsItWas) {
    struct Case {
        const char* name;
        const char* step;  // armed during the save
        bool removeTemplate;
        int surfaceBits;
    };
    const Case cases[] = {
        {"the template is missing", nullptr, true, 0},
        {"the grab cannot be read at this depth", nullptr, false, 8},
        {"the picture cannot be written", "file.write=1000", false, 0},
        {"nothing can be renamed", "file.rename", false, 0},
    };
    for (const Case& c : cases) {
        // An earlier case may have removed the template, so each case starts from a whole one.
        WriteBytes(Interface() / "main.bmp", MakeBmp(640, 480, 24, 10, 20, 30));
        Caption(0, "Old", "Wahoo");
        // Puts the old caption on disk, so the bytes read next are the state a failed save must
        // keep. A return of 0 is success.
        ASSERT_EQ(SaveRecordFile(), 0);
        const std::vector<uint8_t> recordsBefore = ReadBytes(install_ / "wd.tbx");
        if (c.removeTemplate) fs::remove(Interface() / "main.bmp");
        OcGameScreens& screens = Screens(Make(640, 480, c.surfaceBits));
        // Armed after the setup is done, so the failure falls within SaveToAlbum.
        if (c.step) platform::testing::Arm(c.step);
        screens.SaveToAlbum();
        // Disarmed before the checks and before the next case writes its files.
        platform::testing::DisarmAll();
        // Slot 0 has no picture and would be chosen, so its caption is the one a save that is not
        // undone would replace.
        EXPECT_STREQ(g_Album[0].species, "Wahoo") << c.name;
        EXPECT_FALSE(fs::exists(AlbumFile(0))) << c.name;
        EXPECT_FALSE(fs::exists(Interface() / "album00.bmp.tmp")) << c.name;
        EXPECT_EQ(ReadBytes(install_ / "wd.tbx"), recordsBefore) << c.name;
    }
}

}  // namespace
