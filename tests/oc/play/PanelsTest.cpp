// The heads-up panels: the session clock in single play and network games,
// the drag keys, the cast button and keys, the fish finder and the angler
// panel's frame choice.
#include <gtest/gtest.h>

#include <memory>

#include "LIBWIN/D3DFrame/d3dglobals.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "PlayScene.h"
#include "oc/angler/OcAngler.h"
#include "oc/fish/OcFish.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/net/OcNetMessages.h"
#include "oc/panels/OcPanels.h"
#include "oc/screens/OcGameScreens.h"
#include "platform/ddraw.h"
#include "platform/mmsystem.h"
#include "platform/testing.h"

namespace playtest {
namespace {

// Adds to the play scene a 640 x 480 surface in system memory and a drag panel that draws on it.
// Tests drive the panel through the clock, the key arrays and the mouse fields, then read its
// fields or the drawn pixels.
class PanelsTest : public PlayScene {
  protected:
    void SetUp() override {
        PlayScene::SetUp();
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        // QueryInterface takes a reference of its own, so the first interface can be released as
        // soon as ddraw_ is filled.
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&ddraw_)), DD_OK);
        first->Release();
        // DirectDraw wants the cooperative level set before it creates a surface.
        ASSERT_EQ(ddraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        // The flags name the fields that count. No pixel format is among them, while Pixel() reads
        // 16-bit values, so the default format has to be 16 bits deep.
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        desc.dwWidth = 640;
        desc.dwHeight = 480;
        ASSERT_EQ(ddraw_->CreateSurface(&desc, &screen_, nullptr), DD_OK);
        drag_ = std::make_unique<OcDragPanel>(ddraw_, screen_);
        RECT rect{0, 0, 640, 480};
        drag_->SetPlacement(&rect);
        drag_->hidden = 0;
        g_DragPanel = drag_.get();
    }
    // Undone in reverse: the global goes before the panel it points to, the panel before its
    // surface, the surface before DirectDraw. The null checks matter because TearDown() also runs
    // after an assertion in SetUp() has failed.
    void TearDown() override {
        g_DragPanel = nullptr;
        drag_.reset();
        g_NetGameOn = 0;
        if (screen_) screen_->Release();
        if (ddraw_) ddraw_->Release();
        PlayScene::TearDown();
    }

    // The pitch counts bytes and may exceed the visible width, so the row is found by byte
    // arithmetic before the cast to 16-bit pixels. The value is copied out before Unlock(), after
    // which the pointer is no longer valid.
    uint16_t Pixel(int x, int y) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        EXPECT_EQ(screen_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        const auto* row =
            reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
        const uint16_t value = row[x];
        screen_->Unlock(nullptr);
        return value;
    }

    IDirectDraw4* ddraw_ = nullptr;
    IDirectDrawSurface4* screen_ = nullptr;
    std::unique_ptr<OcDragPanel> drag_;
};

TEST_F(PanelsTest, ThePanelStandsAtTheTopRightCorner) {
    EXPECT_EQ(drag_->x, 640 - drag_->bars[0].GetWidth());
    EXPECT_EQ(drag_->y, 0);
    EXPECT_EQ(drag_->minutes, 10);
    EXPECT_EQ(drag_->dragLevel, 3);
}

TEST_F(PanelsTest, TheSinglePlayClockShowsZeroForOneTickThenEndsTheSession) {
    OcAngler* angler = MakeAngler(0);
    drag_->SetClock(0, 1);
    drag_->Update();  // the first tick comes at once
    EXPECT_EQ(drag_->seconds, 0);
    EXPECT_EQ(drag_->minutes, 0);
    EXPECT_EQ(angler->state, kAnglerCruise);
    // The second tick finds 0:00 and has nothing left to take, so it ends the session instead of
    // going below zero.
    platform::testing::AdvanceClock(1000);
    drag_->Update();
    EXPECT_EQ(drag_->minutes, 0);
    EXPECT_EQ(drag_->seconds, 0);
    EXPECT_EQ(angler->state, kAnglerSessionEnd);
}

TEST_F(PanelsTest, TheStopwatchStandsStillWhileARequestIsPendingAndATravelRunNeverCounts) {
    OcGameScreens screens;
    g_GameScreens = &screens;
    drag_->SetClock(5, 30);
    screens.Request(1, 1, 100, 5.0f);
    // A second passes after each update, so five ticks fall due while the request is open, and
    // none of them may count.
    for (int i = 0; i < 5; ++i) {
        drag_->Update();
        platform::testing::AdvanceClock(1000);
    }
    EXPECT_EQ(drag_->seconds, 30);
    screens.CloseRequest(1);
    // One update after the request closes takes a single second, 30 to 29; the five held back are
    // not made up.
    drag_->Update();
    EXPECT_EQ(drag_->seconds, 29);

    // 65535 minutes marks a clock that does not run: five due ticks leave both fields as they
    // were.
    drag_->SetClock(65535, 0);
    for (int i = 0; i < 5; ++i) {
        drag_->Update();
        platform::testing::AdvanceClock(1000);
    }
    EXPECT_EQ(drag_->minutes, 65535);
    EXPECT_EQ(drag_->seconds, 0);
}

TEST_F(PanelsTest, TheNetworkClockKeepsThePartSecondAndBorrowsMinutesAfterAStall) {
    g_NetGameOn = 1;
    drag_->SetClock(3, 10);
    const uint32_t start = drag_->lastTick;
    // 2500 ms hold two whole seconds, so 3:10 becomes 3:08 and lastTick moves by 2000 only. The
    // other 500 ms stay owed to the next update.
    platform::testing::AdvanceClock(2500);
    drag_->Update();
    EXPECT_EQ(drag_->seconds, 8);
    EXPECT_EQ(drag_->lastTick, start + 2000);
    platform::testing::AdvanceClock(500);
    drag_->Update();
    EXPECT_EQ(drag_->seconds, 7);  // the kept half second made a whole one
    // From 3:07, or 187 seconds, a stall of 130 seconds leaves 57, so several minutes are borrowed
    // in one update.
    platform::testing::AdvanceClock(130000);
    drag_->Update();
    EXPECT_EQ(drag_->minutes, 0);
    EXPECT_EQ(drag_->seconds, 57);
    OcAngler* angler = MakeAngler(0);
    // 200 seconds are more than the 57 left. The clock stops at 0:00 instead of wrapping, and the
    // same update ends the session, which is why the angler is made just before.
    platform::testing::AdvanceClock(200000);
    drag_->Update();
    EXPECT_EQ(drag_->minutes, 0);
    EXPECT_EQ(drag_->seconds, 0);
    EXPECT_EQ(angler->state, kAnglerSessionEnd);
}

TEST_F(PanelsTest, TheDragLevelStaysBetweenOneAndFive) {
    for (int i = 0; i < 4; ++i) {
        // The latch is a flag, not a count, so each tap needs its own update; two taps in a row
        // would merge into one.
        Tap(0x4E);
        drag_->Update();
    }
    EXPECT_EQ(drag_->dragLevel, 5);
    for (int i = 0; i < 6; ++i) {
        // Two keys lower the level and take turns. From 5, four taps reach 1 and two more press
        // against the floor; with one key dead, three steps would stop at 2.
        Tap(i % 2 ? 0x4A : 0x0C);
        drag_->Update();
    }
    EXPECT_EQ(drag_->dragLevel, 1);
    drag_->SetState(OcDragPanel::kNormal);
    EXPECT_EQ(drag_->dragLevel, 3);
}

TEST_F(PanelsTest, AClickReleasedOnTheCastButtonCastsAndItsEdgeIsOutside) {
    OcAngler* angler = MakeAngler(0);
    const int x = drag_->x;
    struct Case {
        int mx, my;
        int32_t afterPress;
    };
    // All four points lie on the button's border lines, x + 10, x + 95, 25 and 112, which do not
    // belong to it. The press below at (x + 11, 26) is one pixel inside on both axes.
    for (const Case& c : {Case{x + 10, 60, OcDragPanel::kNormal}, Case{x + 95, 60, OcDragPanel::kNormal},
                          Case{x + 50, 25, OcDragPanel::kNormal}, Case{x + 50, 112, OcDragPanel::kNormal}}) {
        g_Mouse->x = c.mx;
        g_Mouse->y = c.my;
        g_Mouse->button0 = 0x80;
        drag_->Update();
        EXPECT_EQ(drag_->buttonState, c.afterPress) << c.mx << "," << c.my;
    }
    g_Mouse->x = x + 11;
    g_Mouse->y = 26;
    // The mouse button is still down from the border cases. Letting it go over the cast button
    // only gives kHover: a click counts when its press began inside too.
    g_Mouse->button0 = 0;
    drag_->Update();
    EXPECT_EQ(drag_->buttonState, OcDragPanel::kHover);
    g_Mouse->button0 = 0x80;
    drag_->Update();
    EXPECT_EQ(drag_->buttonState, OcDragPanel::kPressed);
    g_Mouse->button0 = 0;
    drag_->Update();
    EXPECT_EQ(drag_->buttonState, OcDragPanel::kLineOut);
    EXPECT_EQ(angler->state, kAnglerCast);
}

TEST_F(PanelsTest, EnterCastsOnReleaseAndTabHidesThePanel) {
    OcAngler* angler = MakeAngler(0);
    Hold(0x1C);
    // This update has to see the key down, because Let() clears the key without setting the latch
    // that Tap() sets.
    drag_->Update();
    EXPECT_EQ(drag_->buttonState, OcDragPanel::kPressed);
    Let(0x1C);
    drag_->Update();
    EXPECT_EQ(drag_->buttonState, OcDragPanel::kLineOut);
    EXPECT_EQ(angler->state, kAnglerCast);
    Tap(0x0F);
    drag_->Update();
    EXPECT_EQ(drag_->hidden, 1u);
    Hold(0x38);
    Tap(0x0F);
    drag_->Update();
    EXPECT_EQ(drag_->hidden, 1u);  // Alt+Tab belongs to the desktop
}

TEST_F(PanelsTest, TheFinderShowsFishUpToOneHundredMetresAsideWithTheBoatHeadingUp) {
    OcAngler* angler = MakeAngler(0);
    OcFish* fish = MakeFish(1);
    fish->hidden = 0;
    drag_->SetState(OcDragPanel::kLineOut);
    struct Case {
        float right, ahead;
        bool shown;
    };
    // The finder draws one pixel for three metres, and screen y grows downward: 60 m astern gives
    // dotY = 20, and 30 m left with 90 m ahead gives (-10, -30).
    for (const Case& c : {Case{100.0f, 0.0f, true}, Case{100.01f, 0.0f, false}, Case{0.0f, -60.0f, true},
                          Case{-30.0f, 90.0f, true}}) {
        // A dot in range stays within about 33 pixels of the centre, so -1000 left in place proves
        // that nothing was placed.
        drag_->dotX = drag_->dotY = -1000.0f;
        fish->frame.position = Vec3Add(angler->frame.position, Vec3{c.right, -2.0f, c.ahead});
        drag_->DrawFishFinder();
        if (c.shown) {
            EXPECT_NEAR(drag_->dotX, c.right / 3.0f, 1e-3f);
            EXPECT_NEAR(drag_->dotY, -c.ahead / 3.0f, 1e-3f);
            // The finder's centre is at (x + 57, 69). The casts drop the fraction, so 100 m to the
            // right, 33.3 pixels, is read at x + 90.
            const int px = drag_->x + 57 + static_cast<int>(drag_->dotX);
            const int py = 69 + static_cast<int>(drag_->dotY);
            EXPECT_EQ(Pixel(px, py), 0xFFFF) << c.right << "," << c.ahead;  // white: a free fish
        } else {
            EXPECT_EQ(drag_->dotX, -1000.0f);
        }
    }
    // A dot off the surface's edge is clipped, not written past it.
    RECT corner{0, 0, 40, 480};
    // A right edge of 40 sets x to 40 minus the bar width, and the dot lands near x + 57 - 33,
    // left of the surface when the bar is over 64 pixels wide. Getting through the draw is the
    // whole check.
    drag_->SetPlacement(&corner);
    fish->frame.position = Vec3Add(angler->frame.position, Vec3{-100.0f, -2.0f, 100.0f});
    drag_->DrawFishFinder();
}

// The crank range 3 to 80 maps onto panel frames 0 to 30, and the middle of the pump range, 150,
// gives 60. A range of one frame has no length to scale by and must give its first panel frame, 0.
TEST(AnglerPanelFrame, FollowsTheReelAnimationAndKeepsTheLastFrameOtherwise) {
    struct Case {
        uint32_t flags;
        float first, last, frame;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {kReelLoopedCrank | kReelCrank, 81, 110, 110, 40},
        {kReelCrank,                     3,  80,   3,  0},
        {kReelCrank,                     3,  80,  80, 30},
        {kReelPumpBack,                110, 190, 150, 60},
        {0,                              0,   0,   0,  7},
        {kReelCrank,                     3,   3,   3,  0},  // a one-frame range
        {kReelPumpBack,                110, 190, 400,  7},  // past the frame count: keep the last
    };
    // clang-format on
    for (const Case& c : cases) {
        // 7 is the frame shown before and 80 the frame count, so an answer of 7 means that the
        // picture was kept.
        EXPECT_EQ(AnglerPanelFrame(c.flags, c.first, c.last, c.frame, 7, 80), c.expected)
            << c.flags << " " << c.frame;
    }
}

}  // namespace
}  // namespace playtest
