/*
 * Feeds simulated key, button and motion events and a simulated clock to the input layer, then
 * checks what the g_Keyboard and g_Mouse globals report. Events take effect only when Poll or
 * Update runs, so the Key and Button helpers pair each event with that call. OC_CreateInput makes
 * the globals and OC_DestroyInput clears them; in between, devices must be acquired before they
 * deliver input.
 */
#include <gtest/gtest.h>

#include "LIBWIN/input/Input.h"
#include "core/events.h"
#include "platform/mmsystem.h"
#include "platform/testing.h"

namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::testing::DisarmAll();
        platform::events::Activate(false);  // nothing held
        platform::events::TakeInputState();
        platform::testing::SetClock(100000);
        ASSERT_EQ(OC_CreateInput(nullptr, nullptr), 1);
        g_Keyboard->Acquire();
        g_Mouse->Acquire();
        RECT screen{0, 0, 640, 480};
        g_Mouse->SetClipRect(&screen);
    }
    void TearDown() override {
        OC_DestroyInput();
        platform::testing::DisarmAll();
    }

    static void Key(uint8_t dik, bool down) {
        platform::events::Key(dik, 0, down);
        g_Keyboard->Poll();
    }
    // One mouse update after the button changed; the clock moves first.
    static void Button(int button, bool down, uint32_t afterMs) {
        platform::testing::AdvanceClock(afterMs);
        platform::events::MouseButton(button, down);
        g_Mouse->Update();
    }
};

TEST_F(InputTest, AKeyPressCountsOnceOnItsRelease) {
    Key(DIK_F1, true);
    for (int frame = 0; frame < 3; ++frame) {
        g_Keyboard->Poll();
        EXPECT_NE(g_Keyboard->KeyDown(DIK_F1), 0);
        EXPECT_EQ(g_Keyboard->KeyReleased(DIK_F1), 0);
    }
    Key(DIK_F1, false);
    EXPECT_EQ(g_Keyboard->KeyDown(DIK_F1), 0);
    // Asking while the key was held armed the latch; the first query after the release returns 1
    // and clears it, so the next returns 0.
    EXPECT_EQ(g_Keyboard->KeyReleased(DIK_F1), 1);
    EXPECT_EQ(g_Keyboard->KeyReleased(DIK_F1), 0);
    g_Keyboard->Poll();
    EXPECT_EQ(g_Keyboard->KeyReleased(DIK_F1), 0);

    // Keys have their own latches; a key never seen held reports nothing.
    Key(DIK_ESCAPE, true);
    EXPECT_EQ(g_Keyboard->KeyReleased(DIK_ESCAPE), 0);
    Key(DIK_A, true);
    Key(DIK_A, false);
    Key(DIK_ESCAPE, false);
    // A was polled down and up, but KeyReleased was not asked while it was held, so nothing is
    // reported; Escape was asked while down. Callers therefore have to query each frame to catch a
    // release.
    EXPECT_EQ(g_Keyboard->KeyReleased(DIK_A), 0);
    EXPECT_EQ(g_Keyboard->KeyReleased(DIK_ESCAPE), 1);
}

TEST_F(InputTest, UnreadableKeyboardKeepsItsLastState) {
    Key(DIK_SPACE, true);
    g_Keyboard->Unacquire();
    EXPECT_EQ(g_Keyboard->acquired, 0u);
    // This release happens while unacquired, so the poll inside Key leaves the old state until the
    // device is acquired and polled again.
    Key(DIK_SPACE, false);
    EXPECT_NE(g_Keyboard->KeyDown(DIK_SPACE), 0);
    g_Keyboard->Acquire();
    g_Keyboard->Poll();
    EXPECT_EQ(g_Keyboard->KeyDown(DIK_SPACE), 0);
}

TEST_F(InputTest, SecondPressWithin250MsIsADoubleClick) {
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        uint32_t& flag = button == 0 ? g_Mouse->doubleClick0 : g_Mouse->doubleClick1;
        Button(button, true, 1000);
        EXPECT_EQ(flag, 0u);  // the first press
        Button(button, false, 50);
        EXPECT_EQ(flag, 0u);
        Button(button, true, 150);  // 200 ms after the first press
        EXPECT_EQ(flag, 1u);
        g_Mouse->Update();
        EXPECT_EQ(flag, 0u);  // only on the update of the press
        Button(button, false, 50);
        // Time runs from press to press, and a press that made a double click is the starting
        // point for the next one: 50 + 250 = 300 here, then 10 + 239 = 249 and 10 + 240 = 250.
        Button(button, true, 250);  // 300 ms after the previous press
        EXPECT_EQ(flag, 0u);
        Button(button, false, 10);
        Button(button, true, 239);  // 249 ms
        EXPECT_EQ(flag, 1u);
        Button(button, false, 10);
        Button(button, true, 240);  // exactly 250 ms: not less than 250
        EXPECT_EQ(flag, 0u);
        Button(button, false, 1000);
    }
}

TEST_F(InputTest, AReleaseIsNotAPress) {
    Button(0, true, 1000);
    Button(0, false, 100);
    // 300 ms after the press but only 200 after the release.
    Button(0, true, 200);
    EXPECT_EQ(g_Mouse->doubleClick0, 0u);
    EXPECT_EQ(g_Mouse->button0, 0x80u);
}

TEST_F(InputTest, DoubleClicksStayExactAfterLongUptimeAndAcrossTheClockWrap) {
    // 24 days of uptime: a float clock would round both presses to the same value.
    platform::testing::SetClock(0x7FFFFF00u);
    Button(0, true, 0);
    Button(0, false, 50);
    Button(0, true, 50);
    EXPECT_EQ(g_Mouse->doubleClick0, 1u);
    Button(0, false, 1000);

    platform::testing::SetClock(0xFFFFFFA0u);
    Button(0, true, 0);
    Button(0, false, 50);
    Button(0, true, 100);  // the clock wrapped in between
    // 0xFFFFFFA0 + 150 wraps to 0x36; unsigned subtraction still yields 150 ms between the
    // presses, which is under 250.
    EXPECT_LT(timeGetTime(), 0x100u);
    EXPECT_EQ(g_Mouse->doubleClick0, 1u);
}

TEST_F(InputTest, TheFirstPressIsNeverADoubleClick) {
    // Input is rebuilt near time 0, where a last-press time of plain 0 would look like a press 100
    // ms ago; the first press must count as having no predecessor.
    OC_DestroyInput();
    platform::testing::SetClock(100);  // just after start: 100 ms since time 0
    ASSERT_EQ(OC_CreateInput(nullptr, nullptr), 1);
    g_Mouse->Acquire();
    Button(0, true, 0);
    EXPECT_EQ(g_Mouse->doubleClick0, 0u);
}

TEST_F(InputTest, PositionIsClampedToTheInclusiveBounds) {
    platform::events::MouseMotion(1000, 1000);
    g_Mouse->Update();
    EXPECT_EQ(g_Mouse->x, 640);
    EXPECT_EQ(g_Mouse->y, 480);
    // The raw motion is kept in dx; only the position is clamped, so the next move starts from 640
    // and 480, not 1000.
    EXPECT_EQ(g_Mouse->dx, 1000);
    platform::events::MouseMotion(-100, -30);
    g_Mouse->Update();
    EXPECT_EQ(g_Mouse->x, 540);
    EXPECT_EQ(g_Mouse->y, 450);
    platform::events::MouseMotion(-2000, -2000);
    g_Mouse->Update();
    EXPECT_EQ(g_Mouse->x, 0);
    EXPECT_EQ(g_Mouse->y, 0);

    // Bounds set later pull the position in at the next update.
    g_Mouse->x = 600;
    g_Mouse->y = 400;
    RECT panel{100, 100, 300, 200};
    g_Mouse->SetClipRect(&panel);
    g_Mouse->Update();
    EXPECT_EQ(g_Mouse->x, 300);
    EXPECT_EQ(g_Mouse->y, 200);
    // Pulling the position in from 600 to 300 is not motion, so dx stays 0.
    EXPECT_EQ(g_Mouse->dx, 0);
}

TEST_F(InputTest, UnreadableMouseDoesNotReplayItsLastMotion) {
    platform::events::MouseMotion(5, 7);
    g_Mouse->Update();
    EXPECT_EQ(g_Mouse->x, 5);
    Button(0, true, 0);
    g_Mouse->Unacquire();
    g_Mouse->Update();
    g_Mouse->Update();
    EXPECT_EQ(g_Mouse->x, 5);
    EXPECT_EQ(g_Mouse->y, 7);
    // Without a readable device, motion becomes 0 while buttons keep their last state, so a held
    // button does not appear released.
    EXPECT_EQ(g_Mouse->dx, 0);
    EXPECT_EQ(g_Mouse->button0, 0x80u);  // buttons as last seen
}

TEST(InputCreation, MissingDevicesAreReported) {
    // The failure is armed before creation, which is why this test does not use the fixture, whose
    // SetUp requires success.
    platform::testing::Arm("dinput.device");
    EXPECT_EQ(OC_CreateInput(nullptr, nullptr), 0);
    // After a device failure the keyboard and mouse objects still exist, and OC_DestroyInput is
    // still needed to clear them.
    ASSERT_NE(g_Keyboard, nullptr);
    EXPECT_EQ(g_Keyboard->device, nullptr);
    // Devices that do not exist do nothing.
    g_Keyboard->Acquire();
    g_Keyboard->Poll();
    g_Mouse->Update();
    EXPECT_EQ(g_Keyboard->KeyReleased(DIK_ESCAPE), 0);
    OC_DestroyInput();
    EXPECT_EQ(g_InputSystem, nullptr);
    EXPECT_EQ(g_Keyboard, nullptr);
    EXPECT_EQ(g_Mouse, nullptr);
    platform::testing::Disarm("dinput.device");

    platform::testing::Arm("dinput.create");
    EXPECT_EQ(OC_CreateInput(nullptr, nullptr), 0);
    OC_DestroyInput();
    platform::testing::Disarm("dinput.create");
}

}  // namespace
