// The album screen: stepping over missing files, the picture and caption of
// one entry, the questions, deleting, printing without a printer, and the
// screensaver list's bytes.
#include <gtest/gtest.h>

#include "LIBWIN/font/OcBitmapFont.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "oc/frontend/OcFrontEnd.h"
#include "tests/oc/album/AlbumFixture.h"

namespace {

using namespace album_test;

// Runs AlbumScreen one frame at a time on an off-screen back buffer and judges it by sampled
// pixels, by the front end's fields and by the files left on disk. Enter, Frame and Release each
// blank the buffer, call AlbumScreen once, then copy screen to previousScreen and drop the button
// event, so one call stands for one frame of input. Answers to questions are given by calling
// OnMessageYes directly with the action number. The screensaver list is checked through the exact
// bytes of sv.dat.
class AlbumScreenTest : public AlbumFixture {
  protected:
    void SetUp() override {
        AlbumFixture::SetUp();
        backBuffer_ = Make(640, 480);
        FillSurface(backBuffer_, 0);
        front_ = std::make_unique<OcFrontEnd>();
        front_->layers = new OcSprite[OcFrontEnd::kLayers];
        for (int i = 0; i < OcFrontEnd::kLayers; ++i) front_->layers[i].Init(dd_, backBuffer_, nullptr);
        // The layers the album uses, at the sizes of their first pictures.
        const int sizes[][3] = {{13, 640, 480}, {14, 321, 241}, {3, 200, 100}};
        // Width and height are set next to the surface so that the layer's fields agree with what
        // was created.
        for (const auto& [layer, w, h] : sizes) {
            front_->layers[layer].CreateOffScreenSurface(w, h);
            front_->layers[layer].width = w;
            front_->layers[layer].height = h;
        }
        WriteBytes(Interface() / "album.bmp", MakeBmp(640, 480, 24, 40, 40, 40));
        // The pictures of the questions.
        for (const char* name : {"message-18.bmp", "message-19.bmp", "message-20.bmp", "message-21.bmp",
                                 "bnoc.bmp", "bokc.bmp", "bsel.bmp"})
            WriteBytes(Interface() / name, MakeBmp(40, 20, 24, 90, 90, 90));
        // A font whose every glyph is a solid block, so drawn text shows as pixels.
        WriteBytes(Interface() / "block.bmp", MakeBmp(7 * 95, 13, 24, 255, 255, 255));
        // The font is built from the file written just above, so that write has to come first. The
        // strip holds 95 glyph cells of 7 x 13 pixels side by side.
        front_->textFont =
            new OcBitmapFont(OC_InterfaceFile("block.bmp").c_str(), 7, 13, 40, dd_, backBuffer_);
    }
    void TearDown() override {
        // The front end goes before the base fixtures clean up the surfaces its layers and font
        // were given.
        front_.reset();
        AlbumFixture::TearDown();
    }

    // Enters the album from the main menu, as the screen machine does.
    void Enter() {
        // A previousScreen that differs from screen marks this frame as the first one on the
        // album.
        front_->previousScreen = kScreenMainMenu;
        front_->screen = kScreenAlbum;
        front_->buttonEvent = 2;
        // Number 3 is also one of the album's own question buttons, so the entry frame still
        // carries a release that must not be taken as a click on the album.
        front_->buttonUnderPress = front_->releasedButton = 3;  // the main menu's album button
        Frame();
    }
    void Frame() {
        // Blanked so that a sampled pixel can come from this frame's drawing alone.
        FillSurface(backBuffer_, 0);
        front_->AlbumScreen();
        // Without this the next call would look like a fresh entry, and without clearing the event
        // the same release would act again.
        front_->previousScreen = front_->screen;
        front_->buttonEvent = 0;
    }
    // Puts one button release into a single frame. The call may leave screen on a question box, so
    // a test that presses several question buttons has to set both screen fields back to the album
    // in between.
    void Release(int button) {
        front_->buttonUnderPress = front_->releasedButton = button;
        front_->buttonEvent = 2;
        FillSurface(backBuffer_, 0);
        front_->AlbumScreen();
        front_->previousScreen = front_->screen;
        front_->buttonEvent = 0;
    }
    // The picture's pixel on screen (its scaled copy at 89, 155).
    uint32_t ShownPicture() const { return Get(backBuffer_, 89 + 160, 155 + 120); }
    // Samples (433, 184): two pixels into the second 7-pixel glyph of a text starting at x 424,
    // and five rows down. With solid glyphs, text there gives a nonzero pixel.
    bool CaptionShown() const { return Get(backBuffer_, 424 + 7 + 2, 179 + 5) != 0; }
    // Keeps the top 5, 6 and 5 bits, as the 16-bit back buffer does: (255, 0, 0) gives 0xF800 and
    // (0, 0, 255) gives 0x001F.
    static uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
        return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }

    IDirectDrawSurface4* backBuffer_ = nullptr;
    std::unique_ptr<OcFrontEnd> front_;
};

// Stepping looks for picture files from the neighbour onwards and goes round the ends. From 0
// backwards it meets 17 before 3; with no files at all it comes back to 6. No captions are set
// here, because a captioned entry is a stop even without its file.
TEST_F(AlbumScreenTest, NextAndPreviousStepOverMissingPictures) {
    struct Case {
        const char* name;
        std::vector<int> pictures;
        int start, button;  // 1 next, 0 previous
        int expected;
    };
    const Case cases[] = {
        {"next from 19 wraps to the only picture", {3}, 19, 1, 3},
        {"previous from 0 wraps back", {3, 17}, 0, 0, 17},
        {"next skips missing files", {2, 9}, 2, 1, 9},
        {"previous with no pictures ends where it started", {}, 6, 0, 6},
    };
    for (const Case& c : cases) {
        // Clears the pictures of the previous case; removing a file that is not there does no
        // harm.
        for (int i = 0; i < kAlbumEntries; ++i) fs::remove(AlbumFile(i));
        for (int i : c.pictures) PutAlbumPicture(i, 0, 0, 200);
        front_->albumIndex = c.start;
        // Equal screen fields skip the entry handling, so the step begins exactly at c.start.
        front_->previousScreen = front_->screen = kScreenAlbum;
        Release(c.button);
        EXPECT_EQ(front_->albumIndex, c.expected) << c.name;
    }
}

TEST_F(AlbumScreenTest, TheScreenShowsThePictureAndCaptionOfOneEntry) {
    PutAlbumPicture(4, 0, 0, 255);  // red
    Caption(4, "Ana", "Sailfish");
    PutAlbumPicture(7, 255, 0, 0);  // blue, no caption
    front_->albumIndex = 4;
    Enter();
    EXPECT_EQ(front_->albumIndex, 4);
    EXPECT_EQ(ShownPicture(), Rgb565(255, 0, 0));
    EXPECT_TRUE(CaptionShown());
    // The entry's release opened no question.
    EXPECT_EQ(front_->screen, kScreenAlbum);

    Release(1);
    EXPECT_EQ(front_->albumIndex, 7);
    EXPECT_EQ(ShownPicture(), Rgb565(0, 0, 255));
    EXPECT_FALSE(CaptionShown()) << "an unused entry has no caption";
    // No questions for an entry without a caption.
    for (int button : {2, 3, 4}) {
        Release(button);
        EXPECT_EQ(front_->screen, kScreenAlbum) << button;
    }
}

TEST_F(AlbumScreenTest, ACaptionWhosePictureIsGoneIsShownAsMissing) {
    PutAlbumPicture(1, 0, 0, 255);
    Caption(2, "Ana", "Mako");  // its picture file is missing
    front_->albumIndex = 1;
    Enter();
    EXPECT_EQ(ShownPicture(), Rgb565(255, 0, 0));
    // Entry 2 has no file but has a caption, and that is enough for the step to stop there.
    Release(1);
    EXPECT_EQ(front_->albumIndex, 2);
    EXPECT_TRUE(CaptionShown());
    // Not the previous picture: the missing one is black with its note.
    EXPECT_NE(ShownPicture(), Rgb565(255, 0, 0));
    // An empty name records that layer 13 holds no file's picture.
    EXPECT_STREQ(front_->layerPicture[13], "");
    // A file that goes between two visits is checked again.
    front_->albumIndex = 1;
    // Entry 1 has no caption either. The check below asks just that its red is gone, not where the
    // index ends up.
    fs::remove(AlbumFile(1));
    Enter();
    EXPECT_NE(ShownPicture(), Rgb565(255, 0, 0));
}

TEST_F(AlbumScreenTest, TheQuestionsAskAboutTheEntryShown) {
    PutAlbumPicture(5, 0, 0, 255);
    Caption(5, "Ana", "Sailfish");
    front_->albumIndex = 5;
    Enter();
    // Pairs of button and action. The tests below show what a yes does for each action: 0 prints,
    // 1 adds to the screensaver list and 2 deletes.
    const struct { int button, action; } questions[] = {{2, 0}, {3, 1}, {4, 2}};
    for (const auto& q : questions) {
        // The previous round left screen on the question box, where the next release would not
        // belong to the album.
        front_->screen = front_->previousScreen = kScreenAlbum;
        Release(q.button);
        EXPECT_EQ(front_->screen, kScreenYesNoBox) << q.button;
        EXPECT_EQ(front_->albumAction, q.action) << q.button;
        // Both answers lead back to the album, with album.bmp as the background to restore.
        EXPECT_EQ(front_->returnScreenYes, kScreenAlbum);
        EXPECT_EQ(front_->returnScreenNo, kScreenAlbum);
        EXPECT_STREQ(front_->backgroundAfterBox, "album.bmp");
    }
}

TEST_F(AlbumScreenTest, DeleteRemovesThePictureShownAndItsCaptionFromTheDisk) {
    PutAlbumPicture(3, 0, 0, 255);
    Caption(3, "Ana", "Sailfish");
    PutAlbumPicture(8, 255, 0, 0);
    Caption(8, "Bo", "Wahoo");
    front_->albumIndex = 3;
    Enter();
    // Answers the delete question directly. With entry 3 gone, the index moves on to 8, the one
    // picture left.
    front_->OnMessageYes(kScreenAlbum, 2);
    EXPECT_FALSE(fs::exists(AlbumFile(3)));
    EXPECT_TRUE(fs::exists(AlbumFile(8)));
    EXPECT_EQ(g_Album[3].angler[0], 0);
    EXPECT_EQ(front_->albumIndex, 8);
    // The new index is on screen only after another frame has drawn it.
    Frame();
    EXPECT_EQ(ShownPicture(), Rgb565(0, 0, 255));
    // Wiping the memory first means that what is read back can come only from the record file,
    // which the delete must have written.
    std::memset(g_Album, 0, sizeof g_Album);
    LoadNameAndRecordFiles(0);
    EXPECT_EQ(g_Album[3].angler[0], 0);
    EXPECT_STREQ(g_Album[8].angler, "Bo");

    // Deleting the last one leaves the picture layer cleared.
    front_->OnMessageYes(kScreenAlbum, 2);
    EXPECT_FALSE(fs::exists(AlbumFile(8)));
    EXPECT_STREQ(front_->layerPicture[13], "");
}

TEST_F(AlbumScreenTest, APrintWithoutAPrinterSaysSoOverTheAlbum) {
    setenv("CUPS_SERVER", "127.0.0.1:1", 1);  // nothing listens there
    PutAlbumPicture(0, 0, 0, 255);
    Caption(0, "Ana", "Sailfish", "Miami");
    // The panorama expected for Miami, in pure green so it stands apart from the red photo.
    WriteBytes(Interface() / "pan03.bmp", MakeBmp(180, 90, 24, 0, 255, 0));
    front_->albumIndex = 0;
    Enter();
    front_->screen = kScreenAlbum;
    // A yes to action 0 composes the page file before it turns to the printer, so aprint.bmp
    // exists even though the print fails.
    front_->OnMessageYes(kScreenAlbum, 0);
    EXPECT_EQ(front_->screen, kScreenOkBox);
    EXPECT_EQ(front_->returnScreenYes, kScreenAlbum);
    EXPECT_STREQ(front_->backgroundAfterBox, "album.bmp");
    // The page was composed: the photo with the location's panorama at (458, 1).
    const std::vector<uint8_t> page = ReadBytes(Interface() / "aprint.bmp");
    // 640 x 480 pixels of 3 bytes make 921600 bytes after the 54-byte header.
    ASSERT_EQ(page.size(), 54u + 921600u);
    // The file is bottom-up, so screen row 10 is file row 469. Pixel (500, 10) lies inside the 180
    // x 90 panorama placed at (458, 1).
    const uint8_t* panorama = &page[54 + (479 - 10) * 1920 + 500 * 3];
    // The picture went through a 16-bit surface: green keeps six bits, so 255 becomes 63 * 4 =
    // 252.
    EXPECT_EQ(panorama[1], 252);  // green
    const uint8_t* photo = &page[54 + (479 - 300) * 1920 + 100 * 3];
    // Red keeps five bits: 31 * 8 = 248.
    EXPECT_EQ(photo[2], 248);  // red
    // The album shows its own picture again, not the page.
    EXPECT_STREQ(front_->layerPicture[13], "album00.bmp");
}

// A location without a known name stops the print before a page is made, and no message box opens.
TEST_F(AlbumScreenTest, AnUnknownLocationPrintsNothing) {
    PutAlbumPicture(0, 0, 0, 255);
    Caption(0, "Ana", "Sailfish", "Atlantis");
    front_->albumIndex = 0;
    Enter();
    front_->OnMessageYes(kScreenAlbum, 0);
    EXPECT_EQ(front_->screen, kScreenAlbum);
    EXPECT_FALSE(fs::exists(Interface() / "aprint.bmp"));
}

// ---- "\sv.dat"

std::vector<uint8_t> List(std::initializer_list<std::pair<uint16_t, float>> entries, int count = -1) {
    // A list is a 16-bit little-endian count, then 8 bytes per entry: the 16-bit id, two zero
    // bytes and the length as a float. One entry therefore makes 10 bytes.
    std::vector<uint8_t> bytes(2);
    // A count given by the caller may disagree with the entries, which is how the damaged lists
    // below are made; -1 writes the true number.
    const int n = count < 0 ? static_cast<int>(entries.size()) : count;
    bytes[0] = static_cast<uint8_t>(n);
    bytes[1] = static_cast<uint8_t>(n >> 8);
    for (const auto& [id, length] : entries) {
        uint8_t e[8] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0};
        std::memcpy(e + 4, &length, 4);
        bytes.insert(bytes.end(), e, e + 8);
    }
    return bytes;
}

// A new entry goes in front and the rest move back, so the oldest is last and drops off once ten
// are held: id 9 disappears when 17 is added to a full list.
TEST_F(AlbumScreenTest, TheScreensaverListKeepsTheTenNewestEntries) {
    // The first pair is spelled out because auto cannot deduce the element type from bare braces.
    const auto tenEntries = {std::pair<uint16_t, float>{0, 0.5f},
                             {1, 1.5f},
                             {2, 2.5f},
                             {3, 3.5f},
                             {4, 4.5f},
                             {5, 5.5f},
                             {6, 6.5f},
                             {7, 7.5f},
                             {8, 8.5f},
                             {9, 9.5f}};
    struct Case {
        const char* name;
        bool file;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    // A count above ten is not believed and the old entries are dropped. A count of 6 over two
    // whole entries keeps those two, and the rewritten count is 3.
    const Case cases[] = {
        {"no file", false, {}, List({{17, 2.0f}})},
        {"an empty list", true, List({}), List({{17, 2.0f}})},
        {"one entry", true, List({{4, 1.0f}}), List({{17, 2.0f}, {4, 1.0f}})},
        {"ten entries keep ten", true, List(tenEntries),
         List({{17, 2.0f},
               {0, 0.5f},
               {1, 1.5f},
               {2, 2.5f},
               {3, 3.5f},
               {4, 4.5f},
               {5, 5.5f},
               {6, 6.5f},
               {7, 7.5f},
               {8, 8.5f}})},
        {"a count of 11 starts a new list", true, List({{4, 1.0f}}, 11), List({{17, 2.0f}})},
        {"a count of 65535 starts a new list", true, List({{4, 1.0f}}, 65535), List({{17, 2.0f}})},
        {"a short file gives what it holds", true, List({{4, 1.0f}, {5, 1.5f}}, 6),
         List({{17, 2.0f}, {4, 1.0f}, {5, 1.5f}})},
        {"an entry cut short is dropped", true,
         [] {
             std::vector<uint8_t> b = List({{4, 1.0f}, {5, 1.5f}}, 2);
             // Leaves 15 of 18 bytes: the count, the first entry and five bytes of the second,
             // which is too little to keep.
             b.resize(b.size() - 3);
             return b;
         }(),
         List({{17, 2.0f}, {4, 1.0f}})},
        {"half a count starts a new list", true, {3}, List({{17, 2.0f}})},
    };
    const fs::path list = install_ / "sv.dat";
    for (const Case& c : cases) {
        fs::remove(list);
        if (c.file) WriteBytes(list, c.before);
        front_->AddScreenSaverPicture(17, 2.0f);
        EXPECT_EQ(ReadBytes(list), c.after) << c.name;
    }
    fs::remove(list);
    front_->AddScreenSaverPicture(1, 1.0f);
    // Two bytes of count and one entry of eight.
    EXPECT_EQ(fs::file_size(list), 10u);
}

TEST_F(AlbumScreenTest, TheScreensaverQuestionListsTheEntryWithItsIdCutTo16Bits) {
    PutAlbumPicture(2, 0, 0, 255);
    Caption(2, "Ana", "Sailfish");
    // The list has 16 bits for an id, so 0x12345 is stored as 0x2345.
    g_Album[2].speciesId = 0x12345;
    g_Album[2].length = 3.25f;
    front_->albumIndex = 2;
    Enter();
    front_->OnMessageYes(kScreenAlbum, 1);
    EXPECT_EQ(ReadBytes(install_ / "sv.dat"), List({{0x2345, 3.25f}}));
}

TEST_F(AlbumScreenTest, AListThatCannotBeWrittenStaysAsItWas) {
    const std::vector<uint8_t> before = List({{4, 1.0f}});
    WriteBytes(install_ / "sv.dat", before);
    // Armed around this one call, after the list to be kept has been written.
    platform::testing::Arm("file.write=4");
    front_->AddScreenSaverPicture(17, 2.0f);
    platform::testing::DisarmAll();
    // The old bytes must survive whole, and no temporary file may stay beside them.
    EXPECT_EQ(ReadBytes(install_ / "sv.dat"), before);
    EXPECT_FALSE(fs::exists(install_ / "sv.dat.tmp"));
}

}  // namespace
