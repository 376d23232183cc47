// What the window backend decides before it opens its window.
#include <gtest/gtest.h>

#include "backends/sdl/window_choice.h"

namespace {

// The first pair is the room a display offers, the second the window expected for it.
struct SizeCase {
    int usableWidth, usableHeight;
    int width, height;
};

class WindowSizeChoice : public ::testing::TestWithParam<SizeCase> {};

// The factor is the smaller of usableWidth / 640 and usableHeight / 480 in whole numbers, but at
// least 1. For 2560 x 1000 that is min(4, 2) = 2, so 1280 x 960; for 3840 x 2110 it is min(6, 4) =
// 4, so 2560 x 1920.
TEST_P(WindowSizeChoice, LargestWholeMultipleThatFits) {
    const SizeCase& row = GetParam();
    platform::WindowSize size = platform::ChooseWindowSize(row.usableWidth, row.usableHeight);
    EXPECT_EQ(size.width, row.width);
    EXPECT_EQ(size.height, row.height);
}

// The last two rows divide to a factor of 0, which must still give a full 640 x 480 window and not
// an empty one.
INSTANTIATE_TEST_SUITE_P(Displays, WindowSizeChoice,
                         ::testing::Values(SizeCase{1024, 768, 640, 480},   // the display that was overrun
                                           SizeCase{1024, 740, 640, 480},   // less a panel
                                           SizeCase{1280, 959, 640, 480},   // one row short of double
                                           SizeCase{1280, 960, 1280, 960},  // exactly double
                                           SizeCase{1920, 1050, 1280, 960}, SizeCase{3840, 2110, 2560, 1920},
                                           SizeCase{2560, 1000, 1280, 960},  // the height decides
                                           SizeCase{800, 600, 640, 480},
                                           SizeCase{600, 400, 640, 480},  // smaller than the frame: 1x
                                           SizeCase{0, 0, 640, 480}));

// The second argument says whether the player asked for the driver. It turns the answer around for
// the drivers that draw nowhere, while a null name, meaning no driver at all, counts as showing no
// window.
TEST(VideoDriverChoice, OffScreenDriversOnlyWhenThePlayerAskedForThem) {
    EXPECT_TRUE(platform::VideoDriverShowsAWindow("x11", false));
    EXPECT_TRUE(platform::VideoDriverShowsAWindow("wayland", false));
    EXPECT_FALSE(platform::VideoDriverShowsAWindow("offscreen", false));
    EXPECT_FALSE(platform::VideoDriverShowsAWindow("dummy", false));
    EXPECT_FALSE(platform::VideoDriverShowsAWindow(nullptr, false));
    EXPECT_TRUE(platform::VideoDriverShowsAWindow("offscreen", true));
    EXPECT_TRUE(platform::VideoDriverShowsAWindow("dummy", true));
}

}  // namespace
