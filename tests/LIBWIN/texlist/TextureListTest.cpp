/*
 * Checks the global texture list through its life cycle. AddTexture loads a bitmap under a name
 * without making a surface, RestoreTexture and RestoreAllTextures build device textures from the
 * kept bitmaps, and the invalidate, release and free calls take them away again. The tests arm
 * named switches of the test platform to change what the device offers or to make a step fail, and
 * then inspect the list entries, the texels, the counters and the surfaces still alive. The render
 * target of the fixture is one of those surfaces, so a count of 1 means that no texture surface is
 * left.
 */
#include "LIBWIN/D3DFrame/d3dtextr.h"

#include <gtest/gtest.h>

#include "platform/testing_ddraw.h"

#include "TextureListFixture.h"

namespace {

using platform::testing::Arm;

// Follows the next links from the head, so it would miss entries if an insertion broke the chain.
int ListLength() {
    int n = 0;
    for (TextureEntry* e = g_TextureList; e != nullptr; e = e->next) ++n;
    return n;
}

TEST_F(TextureListTest, NamesAreKeptOnceWhateverTheirCase) {
    const std::string sea = Bitmap8("sea.bmp");
    const std::string sky = Bitmap8("Sky.BMP");
    ASSERT_EQ(AddTexture(sea.c_str(), 0, 0), S_OK);
    ASSERT_EQ(AddTexture(sky.c_str(), 0, kTextureBlackTransparent), S_OK);
    EXPECT_EQ(ListLength(), 2);
    // Newest first.
    EXPECT_EQ(g_TextureList->name, sky);
    EXPECT_EQ(g_TextureList->next->prev, g_TextureList);

    std::string upper = sea;
    // Replaces the last seven characters, the file name, and leaves the folder part as it is.
    upper.replace(upper.size() - 7, 7, "SEA.BMP");
    // Adding a known name succeeds but changes nothing: the entry keeps the options of the first
    // call, here 0.
    EXPECT_EQ(AddTexture(upper.c_str(), 0, kTextureWhiteTransparent), S_OK);
    EXPECT_EQ(ListLength(), 2);
    EXPECT_EQ(FindTexture(upper.c_str())->options, 0u);
    EXPECT_NE(FindTexture(sea.c_str())->bitmap, nullptr);
    EXPECT_EQ(FindTexture(Path("other.bmp").c_str()), nullptr);
}

TEST_F(TextureListTest, FilesThatCannotBeLoadedAreLoggedAndNotKept) {
    // One file that does not exist and three that hold plain text, two of them with a name that
    // does not end in .bmp. All must fail in the same way.
    const struct {
        const char* file;
        bool create;
    } cases[] = {{"missing.bmp", false}, {"picture.tga", true}, {"noextension", true}, {"broken.bmp", true}};
    for (const auto& c : cases) {
        const std::string path = Path(c.file);
        if (c.create) std::ofstream(path) << "not a bitmap";
        EXPECT_EQ(AddTexture(path.c_str(), 0, 2), E_FAIL) << c.file;
        EXPECT_EQ(FindTexture(path.c_str()), nullptr) << c.file;
        EXPECT_NE(Log().find("Cannot load texture '" + path + "'\n"), std::string::npos) << c.file;
    }
    EXPECT_EQ(g_TextureList, nullptr);

    // The name is tried again once the file is there.
    Bitmap8("missing.bmp");
    EXPECT_EQ(AddTexture(Path("missing.bmp").c_str(), 0, 2), S_OK);
}

TEST_F(TextureListTest, NameLongerThanItsFieldIsRefused) {
    // The file is not created either, yet the result is E_INVALIDARG and not the E_FAIL of a
    // missing file, so the length is checked before loading is tried.
    const std::string name = Path(std::string(300, 'x') + ".bmp");
    EXPECT_EQ(AddTexture(name.c_str(), 0, 0), E_INVALIDARG);
    EXPECT_EQ(g_TextureList, nullptr);
}

// One row of the format table: the bitmap depth and options that go in, a device switch to arm
// (empty for none), and the pixel format that must come out. When made is false the last two
// fields are not looked at.
struct FormatCase {
    const char* name;
    int bits;
    DWORD options;
    const char* armed;
    bool made;
    DWORD flags;  // expected pixel format flags
    DWORD alphaMask;
};

class FormatChoice : public TextureListTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatChoice, PicksTheFirstFittingFormat) {
    const FormatCase& c = GetParam();
    // The switch changes what the device offers, so it has to be armed before the texture is
    // restored.
    if (c.armed[0] != '\0') Arm(c.armed);
    const std::string path = c.bits == 8 ? Bitmap8("t.bmp") : Bitmap24("t.bmp");
    ASSERT_EQ(AddTexture(path.c_str(), 0, c.options), S_OK);
    const HRESULT hr = RestoreTexture(path.c_str(), device_);
    TextureEntry* entry = FindTexture(path.c_str());
    // A failed restore keeps the entry with its bitmap; only the surface and the texture stay
    // null.
    if (!c.made) {
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(entry->surface, nullptr);
        EXPECT_EQ(GetTexture(path.c_str()), nullptr);
        return;
    }
    ASSERT_EQ(hr, S_OK);
    ASSERT_NE(entry->texture, nullptr);
    EXPECT_EQ(GetTexture(path.c_str()), entry->texture);
    const DDPIXELFORMAT f = Describe(entry->surface).ddpfPixelFormat;
    EXPECT_EQ(f.dwFlags, c.flags);
    EXPECT_EQ(f.dwRGBAlphaBitMask, c.alphaMask);
}

constexpr DWORD kRgbAlpha = DDPF_RGB | DDPF_ALPHAPIXELS;

// An alpha mask of 0x8000 is the single top bit of a 16-bit texel, leaving five bits for each
// colour. Options ask for alpha on 8-bit bitmaps here, while the 24-bit one with option 2 stays
// without. The names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatChoice,
    ::testing::Values(FormatCase{"Plain8BitBecomes565", 8, 0, "", true, DDPF_RGB, 0},
                      FormatCase{"Keyed8BitGetsAnAlphaBit", 8, 2, "", true, kRgbAlpha, 0x8000},
                      FormatCase{"WhiteKeyed8BitGetsAnAlphaBit", 8, 1, "", true, kRgbAlpha, 0x8000},
                      FormatCase{"Keyed24BitHasNoAlpha", 24, 2, "", true, DDPF_RGB, 0},
                      FormatCase{"NoThirtyTwoBitFormat", 24, 4, "", false, 0, 0},
                      FormatCase{"PalettisedWhenOffered", 8, 0, "d3d.texpal8", true,
                                 DDPF_RGB | DDPF_PALETTEINDEXED8, 0},
                      FormatCase{"KeyedLeavesThePaletteWithoutAlphaPalettes", 8, 2, "d3d.texpal8", true,
                                 kRgbAlpha, 0x8000}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(TextureListTest, BlackKeyGivesAlphaZeroAndEveryOtherTexelOpaque) {
    const std::string path = Bitmap8("keyed.bmp");
    ASSERT_EQ(AddTexture(path.c_str(), 0, kTextureBlackTransparent), S_OK);
    ASSERT_EQ(RestoreTexture(path.c_str(), device_), S_OK);
    // The bitmap is 8 wide, so columns 0 to 3 are black; from column 4 on, even rows are white and
    // odd rows are red.
    IDirectDrawSurface4* s = FindTexture(path.c_str())->surface;
    EXPECT_EQ(Texel16(s, 0, 0), 0x0000);           // black, transparent
    EXPECT_EQ(Texel16(s, 5, 0), 0xFFFF);           // white, opaque
    EXPECT_EQ(Texel16(s, 5, 1), 0x8000 | 0x7C00);  // red, opaque
    // Starts at 1 so that the zeros checked below must have come from the surface.
    DDCOLORKEY key{1, 1};
    ASSERT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0u);
    EXPECT_EQ(key.dwColorSpaceHighValue, 0u);
}

TEST_F(TextureListTest, WhiteKeyGivesWhiteAlphaZero) {
    const std::string path = Bitmap8("white.bmp");
    ASSERT_EQ(AddTexture(path.c_str(), 0, kTextureWhiteTransparent), S_OK);
    ASSERT_EQ(RestoreTexture(path.c_str(), device_), S_OK);
    IDirectDrawSurface4* s = FindTexture(path.c_str())->surface;
    // White keeps its fifteen colour bits and loses only the alpha bit, 0xFFFF becoming 0x7FFF;
    // black is now the opaque one, with just the alpha bit set.
    EXPECT_EQ(Texel16(s, 5, 0), 0x7FFF);
    EXPECT_EQ(Texel16(s, 0, 0), 0x8000);
}

TEST_F(TextureListTest, PaletteWithAlphaMakesBlackFullyTransparent) {
    // Both switches are needed: with the palette format alone, a keyed bitmap goes to the 16-bit
    // alpha format, as the format table shows.
    Arm("d3d.texpal8");
    Arm("d3d.texalphapalette");
    const std::string path = Bitmap8("pal.bmp");
    ASSERT_EQ(AddTexture(path.c_str(), 0, kTextureBlackTransparent), S_OK);
    ASSERT_EQ(RestoreTexture(path.c_str(), device_), S_OK);
    IDirectDrawSurface4* s = FindTexture(path.c_str())->surface;
    EXPECT_TRUE(Describe(s).ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8);
    IDirectDrawPalette* palette = nullptr;
    // GetPalette adds a reference, which the test has to give back. The entries and caps are
    // therefore read before the Release below.
    ASSERT_EQ(s->GetPalette(&palette), DD_OK);
    PALETTEENTRY entries[3];
    palette->GetEntries(0, 0, 3, entries);
    EXPECT_TRUE(platform::testing::PaletteCaps(palette) & DDPCAPS_ALPHA);
    // Only the texture holds the palette once it is made.
    EXPECT_EQ(palette->Release(), 1u);
    // In a palette with alpha, peFlags holds the alpha value: 0 for the black entry, 255 for the
    // white one.
    EXPECT_EQ(entries[0].peFlags, 0);
    EXPECT_EQ(entries[1].peRed, 255);
    EXPECT_EQ(entries[1].peFlags, 0xFF);
}

// Up to two device limits to arm, null for none, and the surface size expected for a 100 x 60
// bitmap.
struct SizeCase {
    const char* name;
    const char* caps[2];
    DWORD width, height;
};

class SurfaceSize : public TextureListTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SurfaceSize, FollowsTheDeviceCaps) {
    // Limits must be in force before the restore, because the surface size is chosen there.
    for (const char* cap : GetParam().caps)
        if (cap != nullptr) Arm(cap);
    const std::string path = Bitmap8("odd.bmp", 100, 60);
    ASSERT_EQ(AddTexture(path.c_str(), 0, 0), S_OK);
    ASSERT_EQ(RestoreAllTextures(device_), 0);
    const DDSURFACEDESC2 desc = Describe(FindTexture(path.c_str())->surface);
    EXPECT_EQ(desc.dwWidth, GetParam().width);
    EXPECT_EQ(desc.dwHeight, GetParam().height);
    // The counters count the bitmap, not the surface.
    EXPECT_EQ(g_TextureCount, 1u);
    // 100 * 60 pixels of one byte each, the same in all cases even when the surface is 128 x 128.
    EXPECT_EQ(g_TextureBytes, 6000u);
}

// Powers of two round each side up: 100 to 128 and 60 to 64. Square takes the longer side for
// both. With both limits the result is 128 x 128.
INSTANTIATE_TEST_SUITE_P(
    Caps, SurfaceSize,
    ::testing::Values(SizeCase{"Any", {nullptr, nullptr}, 100, 60},
                      SizeCase{"PowersOfTwo", {"d3d.texpow2", nullptr}, 128, 64},
                      SizeCase{"Square", {"d3d.texsquare", nullptr}, 100, 100},
                      SizeCase{"SquarePowersOfTwo", {"d3d.texpow2", "d3d.texsquare"}, 128, 128}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(TextureListTest, StretchedSurfaceStillHoldsTheBitmap) {
    Arm("d3d.texpow2");
    // 6 x 3 grows to 8 x 4. The bitmap must be stretched over the new size: if it were copied at
    // its own size, column 7 would not hold the white of the right half.
    const std::string path = Bitmap8("odd.bmp", 6, 3);
    ASSERT_EQ(AddTexture(path.c_str(), 0, kTextureBlackTransparent), S_OK);
    ASSERT_EQ(RestoreTexture(path.c_str(), device_), S_OK);
    IDirectDrawSurface4* s = FindTexture(path.c_str())->surface;
    EXPECT_EQ(Describe(s).dwWidth, 8u);
    EXPECT_EQ(Texel16(s, 0, 0), 0x0000);
    EXPECT_EQ(Texel16(s, 7, 0), 0xFFFF);
}

TEST_F(TextureListTest, InvalidateThenRestoreGivesTheSameTexturesFromTheKeptBitmaps) {
    const std::string a = Bitmap8("a.bmp");
    const std::string b = Bitmap24("b.bmp");
    ASSERT_EQ(AddTexture(a.c_str(), 0, kTextureBlackTransparent), S_OK);
    ASSERT_EQ(AddTexture(b.c_str(), 0, 0), S_OK);
    // Measured after adding but before restoring, so the differences below belong to the textures
    // alone.
    const size_t surfacesBefore = platform::testing::LiveSurfaces(ddraw_).size();
    const ULONG refsBefore = platform::testing::ReferenceCount(ddraw_);
    ASSERT_EQ(RestoreAllTextures(device_), 0);
    EXPECT_EQ(g_TextureCount, 2u);
    // 8 x 4 pixels at one byte and 8 x 4 at three bytes: 32 + 96 = 128.
    EXPECT_EQ(g_TextureBytes, 8u * 4 + 8u * 4 * 3);
    // One surface per texture: no staging surface and no DirectDraw reference is left behind.
    EXPECT_EQ(platform::testing::LiveSurfaces(ddraw_).size(), surfacesBefore + 2);
    EXPECT_EQ(platform::testing::ReferenceCount(ddraw_), refsBefore);
    const uint16_t before = Texel16(FindTexture(a.c_str())->surface, 5, 0);

    // Drops the surfaces and resets the count, but keeps the entries and their bitmaps, so the
    // next restore has what it needs without a new AddTexture.
    EXPECT_EQ(InvalidateAllTextures(), 0);
    EXPECT_EQ(g_TextureCount, 0u);
    EXPECT_EQ(GetTexture(a.c_str()), nullptr);
    EXPECT_EQ(FindTexture(a.c_str())->surface, nullptr);
    EXPECT_NE(FindTexture(a.c_str())->bitmap, nullptr);
    EXPECT_EQ(platform::testing::LiveSurfaces(ddraw_).size(), surfacesBefore);

    ASSERT_EQ(RestoreAllTextures(device_), 0);
    EXPECT_EQ(g_TextureCount, 2u);
    EXPECT_EQ(Texel16(FindTexture(a.c_str())->surface, 5, 0), before);
    EXPECT_EQ(Texel16(FindTexture(b.c_str())->surface, 7, 0), 0x07E0);
}

TEST_F(TextureListTest, LostSurfacesAreMadeAgainByTheRestore) {
    const std::string path = Bitmap8("sea.bmp");
    ASSERT_EQ(AddTexture(path.c_str(), 0, 0), S_OK);
    ASSERT_EQ(RestoreAllTextures(device_), 0);
    const uint16_t texel = Texel16(FindTexture(path.c_str())->surface, 5, 0);
    // Another program takes the display: every surface loses its memory.
    for (IDirectDrawSurface4* s : platform::testing::LiveSurfaces(ddraw_))
        platform::testing::SetLost(s, true);
    // The target was lost along with the texture. It is brought back by hand, as the texture list
    // looks after its own surfaces only.
    target_->Restore();
    EXPECT_EQ(FindTexture(path.c_str())->surface->IsLost(), DDERR_SURFACELOST);

    ASSERT_EQ(RestoreAllTextures(device_), 0);
    IDirectDrawSurface4* s = FindTexture(path.c_str())->surface;
    EXPECT_EQ(s->IsLost(), DD_OK);
    EXPECT_EQ(Texel16(s, 5, 0), texel);
    // Still 1: replacing a lost surface must not count the texture a second time, nor leave the
    // old surface alive beside the new one.
    EXPECT_EQ(g_TextureCount, 1u);
    EXPECT_EQ(platform::testing::LiveSurfaces(ddraw_).size(), 2u);
}

TEST_F(TextureListTest, FailedSurfaceOrCopyLeavesNoTexture) {
    const std::string path = Bitmap8("sea.bmp");
    ASSERT_EQ(AddTexture(path.c_str(), 0, 0), S_OK);
    // The two switches make the restore fail at different points. After either one the entry must
    // hold no half-made surface, and anything made before the failure must be gone.
    for (const char* step : {"ddraw.texture", "ddraw.texture.sysmem"}) {
        Arm(step);
        EXPECT_EQ(RestoreTexture(path.c_str(), device_), E_FAIL) << step;
        EXPECT_EQ(FindTexture(path.c_str())->surface, nullptr) << step;
        EXPECT_EQ(GetTexture(path.c_str()), nullptr) << step;
        EXPECT_EQ(g_TextureCount, 0u) << step;
        EXPECT_EQ(platform::testing::LiveSurfaces(ddraw_).size(), 1u) << step;
        // Disarmed so that the next step fails for its own reason.
        platform::testing::Disarm(step);
    }
    // Restoring all goes on past a failure.
    const std::string other = Bitmap8("sky.bmp");
    ASSERT_EQ(AddTexture(other.c_str(), 0, 0), S_OK);
    Arm("ddraw.texture.sysmem");
    // The result is 0 although neither texture could be made, so a caller cannot learn of a
    // failure from it; the count or GetTexture tells.
    EXPECT_EQ(RestoreAllTextures(device_), 0);
    EXPECT_EQ(g_TextureCount, 0u);
}

TEST_F(TextureListTest, RestoreAndReleaseByName) {
    const std::string path = Bitmap8("sea.bmp");
    ASSERT_EQ(AddTexture(path.c_str(), 0, 0), S_OK);
    // A missing device is an error of the call, while an unknown name gives DDERR_NOTFOUND both
    // here and in ReleaseTexture.
    EXPECT_EQ(RestoreTexture(path.c_str(), nullptr), E_INVALIDARG);
    EXPECT_EQ(RestoreTexture(Path("none.bmp").c_str(), device_), DDERR_NOTFOUND);
    EXPECT_EQ(ReleaseTexture(Path("none.bmp").c_str()), DDERR_NOTFOUND);
    ASSERT_EQ(RestoreTexture(path.c_str(), device_), S_OK);
    EXPECT_NE(GetTexture(path.c_str()), nullptr);
    // Frees the surface of this one texture, which leaves the render target as the only live
    // surface.
    EXPECT_EQ(ReleaseTexture(path.c_str()), 0);
    EXPECT_EQ(GetTexture(path.c_str()), nullptr);
    EXPECT_EQ(platform::testing::LiveSurfaces(ddraw_).size(), 1u);
}

TEST_F(TextureListTest, FreeAllEmptiesTheList) {
    ASSERT_EQ(AddTexture(Bitmap8("a.bmp").c_str(), 0, 0), S_OK);
    ASSERT_EQ(RestoreAllTextures(device_), 0);
    // TearDown calls this again, so it must also accept an empty list.
    FreeAllTextures();
    EXPECT_EQ(g_TextureList, nullptr);
    EXPECT_EQ(platform::testing::LiveSurfaces(ddraw_).size(), 1u);
}

}  // namespace
