/*
 * Writes small AVI files with known pixels, plays them through AviPlayer and AviFile onto
 * DirectDraw surfaces, and compares the 16-bit pixels that come out. A formula gives each source
 * pixel its colour, and the same formula gives the expected value, so no reference pictures are
 * stored. The fixture draws a frame onto a new surface and reads it back. Other cases cover
 * refused opens, palette and 5-5-5 sources, colour keying, frame timing and files cut short. Some
 * tests arm a failure in the platform layer, and the fixture disarms these before the next test
 * starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LIBWIN/video/AviPlayer.h"
#include "platform/testing.h"
#include "platform/testing_sound.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/SurfaceTest.h"

namespace {

using demodata::AviAudio;
using demodata::AviStreams;
using demodata::AviVideo;

// Packs 8-bit channels into 5-6-5 by dropping low bits, without rounding. For example (200, 55,
// 128) gives 25, 13 and 16, packed as 0xC9B0.
uint16_t To565(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A colour for every pixel, distinct by position and frame.
void PixelColour(int x, int y, int frame, int& r, int& g, int& b) {
    // The masks keep just the bits that 5-6-5 can hold, so the conversion loses nothing and an
    // exact comparison is fair. They also wrap values above 255. One frame further adds 8 to red,
    // which is one 5-bit step, so neighbouring frames differ at every pixel.
    r = (x * 40 + frame * 8) & 0xF8;
    g = (y * 36) & 0xFC;
    b = (x * 8 + y * 16) & 0xF8;
}

AviVideo Rgb24Video(int width, int height, int frames) {
    // The 15 is the frame rate: FrameAndTimeRoundTrip expects frame 15 at 1000 ms.
    AviVideo v{AviVideo::Codec::Rgb24, width, height, 15, {}, {}};
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int r, g, b;
                PixelColour(x, y, f, r, g, b);
                // Pixels go in as blue, green, red, with the top row first and no row padding, so
                // a frame holds width * height * 3 bytes.
                pixels.insert(pixels.end(),
                              {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)});
            }
        v.frames.push_back(pixels);
    }
    return v;
}

AviAudio Audio(int frames = 2205) {
    return AviAudio{sound_fixtures::Ramp(frames), 1};
}

class AviTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // Tests here leave failures armed when they end, and one left over would make this test's
        // opens or draws fail.
        platform::testing::DisarmAll();
    }
    // Every pixel of the player's frame, drawn opaque onto a fresh surface.
    void ExpectFrame(AviPlayer& player, int width, int height, int frame) {
        // A new surface for each call keeps pixels of an earlier frame from passing as this one's.
        IDirectDrawSurface4* target = Make(width, height);
        ASSERT_EQ(player.DrawFrame(frame, 0, 0, target), 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int r, g, b;
                PixelColour(x, y, frame, r, g, b);
                // The first wrong pixel ends this helper, so a bad frame gives one message instead
                // of one per pixel. The calling test still goes on.
                ASSERT_EQ(Get(target, x, y), To565(r, g, b)) << x << "," << y << " frame " << frame;
            }
    }
};

}  // namespace

TEST_F(AviTest, FiveStreamsOpenSixAreRefused) {
    // One video and four audio streams make five, the largest count this test expects to open.
    AviStreams five{{Rgb24Video(8, 8, 2)}, {Audio(), Audio(), Audio(), Audio()}};
    AviFile file;
    ASSERT_EQ(file.Open(sound_fixtures::WriteAvi("five.avi", five).c_str()), 1);
    EXPECT_EQ(file.GetStreamCount(), 5);
    EXPECT_NE(file.GetVideoStream(), nullptr);
    EXPECT_NE(file.GetAudioStream(), nullptr);
    EXPECT_EQ(file.Open(sound_fixtures::WriteAvi("five.avi", five).c_str()), 0);  // already open

    // A fifth audio stream makes six. The refused open must leave the object empty, with a count
    // of 0 and no audio stream, not holding the first five.
    AviStreams six = five;
    six.audios.push_back(Audio());
    AviFile refused;
    EXPECT_EQ(refused.Open(sound_fixtures::WriteAvi("six.avi", six).c_str()), 0);
    EXPECT_EQ(refused.GetStreamCount(), 0);
    EXPECT_EQ(refused.GetAudioStream(), nullptr);
}

TEST_F(AviTest, AudioOnlyFileOpensButHasNoPicture) {
    const std::string path = sound_fixtures::WriteAvi("sound.avi", AviStreams{{}, {Audio()}});
    AviFile file;
    ASSERT_EQ(file.Open(path.c_str()), 1);
    EXPECT_NE(file.GetAudioStream(), nullptr);
    EXPECT_EQ(file.GetVideoStream(), nullptr);
    // Without a video stream there is no frame rate to convert with, so the time and frame queries
    // answer -1, which can't be mistaken for frame 0 or time 0.
    EXPECT_EQ(file.TimeToFrame(100), -1);
    EXPECT_EQ(file.FrameToTime(1), -1);
    EXPECT_EQ(file.GetFrameCount(), -1);
    EXPECT_EQ(file.OpenFrameReader(nullptr), 0);
    // AviFile accepts a file with sound only, but AviPlayer needs a picture and refuses the same
    // path.
    AviPlayer player;
    EXPECT_EQ(player.OpenForSurface(path.c_str(), dd_, 0), 0);
}

TEST_F(AviTest, MissingOrBrokenFilesDoNotOpen) {
    AviFile file;
    EXPECT_EQ(file.Open((sound_fixtures::TempDir() / "none.avi").c_str()), 0);
    // 300 bytes of the letter A carry no RIFF header.
    EXPECT_EQ(file.Open(sound_fixtures::WriteBytes("junk.avi", std::vector<uint8_t>(300, 0x41)).c_str()), 0);
    // The next file is well formed, so the armed point is what has to make its open fail. The
    // failure code must then be readable from the file object.
    platform::testing::Arm(platform::testing::kAviOpen);
    EXPECT_EQ(file.Open(sound_fixtures::WriteAvi("ok.avi", AviStreams{{Rgb24Video(4, 4, 1)}, {}}).c_str()),
              0);
    EXPECT_TRUE(FAILED(file.GetLastFileResult()));
}

TEST_F(AviTest, FramesAreFlippedAndConvertedToTheSurface) {
    // The widths exercise row strides. At 24 bits a row of 211 pixels takes 633 bytes and is
    // padded to 636, while 100 pixels take exactly 300. A reader that ignores the padding would
    // shear the odd-width picture.
    struct Case {
        const char* what;
        int width, height;
    } cases[] = {
        {"even width", 8, 6},
        {"100 wide: rows of 200 bytes", 100, 3},
        {"odd width: padded DIB rows", 211, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            sound_fixtures::WriteAvi("rgb.avi", AviStreams{{Rgb24Video(c.width, c.height, 3)}, {}});
        AviPlayer player;
        ASSERT_EQ(player.OpenForSurface(path.c_str(), dd_, 0), 1);
        EXPECT_EQ(player.GetFrameCount(), 3);
        // Going from frame 2 back to 1 checks that a frame can be drawn out of order.
        for (int f : {0, 2, 1}) ExpectFrame(player, c.width, c.height, f);
    }
}

TEST_F(AviTest, RunLengthAndSixteenBitSourcesDecode) {
    // Run-length 8-bit with a palette: index i is colour (i, 255 - i, 128).
    AviVideo rle{AviVideo::Codec::Rle8, 16, 4, 15, {}, {}};
    for (int i = 0; i < 256; ++i)
        rle.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 128};
    std::vector<uint8_t> indices(64);
    // The first 32 indices are two full rows of one value, which suit long runs. The rest change
    // at every pixel and offer no runs. The largest is 63 * 3 = 189, so none wraps.
    for (int i = 0; i < 64; ++i) indices[i] = static_cast<uint8_t>(i < 32 ? 200 : i * 3);
    rle.frames = {indices};
    AviPlayer player;
    ASSERT_EQ(
        player.OpenForSurface(sound_fixtures::WriteAvi("rle.avi", AviStreams{{rle}, {}}).c_str(), dd_, 0), 1);
    IDirectDrawSurface4* target = Make(16, 4);
    ASSERT_EQ(player.DrawFrame(0, 0, 0, target), 1);
    EXPECT_EQ(Get(target, 3, 0), To565(200, 55, 128));
    // Column 5 of row 3 is pixel 3 * 16 + 5 = 53, with index 159 and so colour (159, 96, 128).
    EXPECT_EQ(Get(target, 5, 3), To565(53 * 3 & 0xFF, 255 - (53 * 3 & 0xFF), 128));

    // Uncompressed 5-5-5.
    AviVideo rgb16{AviVideo::Codec::Rgb16, 4, 2, 15, {}, {}};
    std::vector<uint8_t> words;
    for (int i = 0; i < 8; ++i) {
        uint16_t w = static_cast<uint16_t>((i << 10) | (31 - i));  // red i, blue 31 - i
        // The low byte goes first, as AVI stores 16-bit pixels in little-endian order.
        words.push_back(static_cast<uint8_t>(w));
        words.push_back(static_cast<uint8_t>(w >> 8));
    }
    rgb16.frames = {words};
    AviPlayer player16;
    ASSERT_EQ(player16.OpenForSurface(sound_fixtures::WriteAvi("rgb16.avi", AviStreams{{rgb16}, {}}).c_str(),
                                      dd_, 0),
              1);
    IDirectDrawSurface4* target16 = Make(4, 2);
    ASSERT_EQ(player16.DrawFrame(0, 0, 0, target16), 1);
    // Red moves up from bit 10 to bit 11 because 5-6-5 has one more green bit. Source word 0x141A
    // becomes 0x281A.
    EXPECT_EQ(Get(target16, 1, 1), static_cast<uint32_t>((5 << 11) | (26)));  // pixel 5: red 5, blue 26
}

TEST_F(AviTest, ColourKeyLeavesTheTargetUnderBlackPixels) {
    AviVideo v{AviVideo::Codec::Rle8, 8, 2, 15, {}, {}};
    v.palette[0] = {0, 0, 0};
    v.palette[1] = {255, 255, 255};
    // Row 0 alternates black and white, and row 1 is four white pixels followed by four black
    // ones.
    v.frames = {{0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0}};
    AviPlayer player;
    ASSERT_EQ(player.SetColorKey(0), 0);  // no surface yet
    ASSERT_EQ(player.OpenForSurface(sound_fixtures::WriteAvi("key.avi", AviStreams{{v}, {}}).c_str(), dd_, 0),
              1);
    ASSERT_EQ(player.SetColorKey(0), 1);
    IDirectDrawSurface4* target = Make(8, 2);
    // The fill is neither black nor white, so a pixel the draw skipped can be told from one it
    // wrote.
    DDBLTFX fx{sizeof(DDBLTFX), 0x1234};
    ASSERT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    ASSERT_EQ(player.DrawFrame(0, 0, 0, target), 1);
    EXPECT_EQ(Get(target, 0, 0), 0x1234u);
    EXPECT_EQ(Get(target, 1, 0), 0xFFFFu);
    EXPECT_EQ(Get(target, 7, 1), 0x1234u);
    EXPECT_EQ(Get(target, 0, 1), 0xFFFFu);
}

TEST_F(AviTest, FrameAndTimeRoundTrip) {
    AviPlayer player;
    ASSERT_EQ(player.OpenForSurface(
                  sound_fixtures::WriteAvi("t.avi", AviStreams{{Rgb24Video(4, 4, 100)}, {}}).c_str(), dd_, 0),
              1);
    EXPECT_EQ(player.GetFrameCount(), 100);
    EXPECT_EQ(player.FrameToTime(0), 0);
    EXPECT_EQ(player.FrameToTime(15), 1000);
    EXPECT_EQ(player.TimeToFrame(1000), 15);
    // Times between frames round down: 999 * 15 / 1000 is 14.985, which is still frame 14.
    EXPECT_EQ(player.TimeToFrame(999), 14);
    // Rounding down in both directions would break this. Frame 1 starts at 66.67 ms, and 66 * 15 /
    // 1000 gives frame 0 again.
    for (int f = 0; f < 100; ++f) EXPECT_EQ(player.TimeToFrame(player.FrameToTime(f)), f) << f;
}

TEST_F(AviTest, FramesOutsideTheFileDrawNothing) {
    AviPlayer player;
    ASSERT_EQ(player.OpenForSurface(
                  sound_fixtures::WriteAvi("few.avi", AviStreams{{Rgb24Video(4, 4, 2)}, {}}).c_str(), dd_, 0),
              1);
    IDirectDrawSurface4* target = Make(4, 4);
    DDBLTFX fx{sizeof(DDBLTFX), 0x0F0F};
    target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    // Two frames are numbered 0 and 1, so 2 is the first number past the end.
    EXPECT_EQ(player.DrawFrame(2, 0, 0, target), 0);
    EXPECT_EQ(player.DrawFrame(-1, 0, 0, target), 0);
    // Frame 0 exists, so this covers a failure while fetching a valid frame. The pixel check below
    // then shows that none of the three refused draws touched the target there.
    platform::testing::Arm(platform::testing::kAviFrame);
    EXPECT_EQ(player.DrawFrame(0, 0, 0, target), 0);
    EXPECT_EQ(Get(target, 1, 1), 0x0F0Fu);
}

TEST_F(AviTest, TruncatedFilesNeverDecodePastWhatTheyHold) {
    AviStreams streams{{Rgb24Video(32, 16, 10)}, {Audio(22050)}};
    std::vector<uint8_t> whole = demodata::EncodeAvi(streams);
    // The cuts range from the bare 12-byte RIFF header to a file lacking only its last 9 bytes.
    for (size_t keep :
         {size_t{12}, size_t{100}, size_t{600}, whole.size() / 3, whole.size() / 2, whole.size() - 9}) {
        SCOPED_TRACE(keep);
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(keep));
        AviPlayer player;
        // Refusing a cut file is a valid result. The checks below apply only when it opens.
        if (!player.OpenForSurface(sound_fixtures::WriteBytes("cut.avi", part).c_str(), dd_, 0)) continue;
        IDirectDrawSurface4* target = Make(32, 16);
        int drawn = 0;
        // Asks for two frames more than the ten written. DrawFrame returns 1 or 0, so the sum
        // counts the frames drawn, which may not exceed the count the player reports.
        for (int f = 0; f < 12; ++f) drawn += player.DrawFrame(f, 0, 0, target);
        EXPECT_LE(drawn, player.GetFrameCount());
        EXPECT_LE(player.GetFrameCount(), 10);
    }
}
