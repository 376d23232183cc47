/*
 * Checks which of 256 palette entries NearestPaletteIndex picks for a colour given in parts from 0
 * to 1. Each test starts from an all-black palette, places a few entries with Set and compares the
 * returned index.
 */
#include <gtest/gtest.h>

#include "LIBWIN/engine/material/Material.h"

namespace {

class NearestPaletteIndexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 256; ++i) palette_[i] = PALETTEENTRY{0, 0, 0, 0};
    }
    void Set(int i, BYTE r, BYTE g, BYTE b) { palette_[i] = PALETTEENTRY{r, g, b, 0}; }
    PALETTEENTRY palette_[256];
};

TEST_F(NearestPaletteIndexTest, ExactColourPicksItsEntry) {
    Set(3, 255, 0, 0);
    Set(7, 0, 255, 0);
    Set(9, 51, 102, 204);
    // Times 255 the parts give 51, 102 and 204, exactly what entry 9 holds.
    EXPECT_EQ(NearestPaletteIndex(palette_, ColourRGB{0.2f, 0.4f, 0.8f}), 9);
    EXPECT_EQ(NearestPaletteIndex(palette_, ColourRGB{0.0f, 1.0f, 0.0f}), 7);
}

TEST_F(NearestPaletteIndexTest, HueAndBrightnessBothCount) {
    Set(1, 255, 0, 0);    // bright red
    Set(2, 100, 0, 0);    // dark red
    Set(3, 100, 100, 0);  // dark yellow
    // 0.4 x 255 = 102 is close to the dark red's 100. Hue alone could not tell entries 1 and 2
    // apart.
    EXPECT_EQ(NearestPaletteIndex(palette_, ColourRGB{0.4f, 0.0f, 0.0f}), 2);
    EXPECT_EQ(NearestPaletteIndex(palette_, ColourRGB{0.9f, 0.05f, 0.0f}), 1);
    EXPECT_EQ(NearestPaletteIndex(palette_, ColourRGB{0.3f, 0.35f, 0.0f}), 3);
}

TEST_F(NearestPaletteIndexTest, BlackEntriesAreSkippedAndTiesKeepTheEarlierEntry) {
    Set(10, 0, 0, 255);
    Set(20, 0, 0, 255);
    // Entry 0 is black and never chosen for a colour; the first blue wins.
    EXPECT_EQ(NearestPaletteIndex(palette_, ColourRGB{0.0f, 0.0f, 0.9f}), 10);
}

TEST_F(NearestPaletteIndexTest, BlackColourGivesIndexZero) {
    Set(5, 10, 10, 10);
    EXPECT_EQ(NearestPaletteIndex(palette_, ColourRGB{0.0f, 0.0f, 0.0f}), 0);
}

}  // namespace
