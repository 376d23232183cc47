/*
 * Drives DirectInput devices with simulated key, motion and button events and checks what
 * GetDeviceState then reports, along with the error codes for devices that are unacquired,
 * misconfigured or lost. The fixture creates one input object per test and releases the devices
 * opened through it. Input state and armed failures outlive a single test, so both are cleared
 * before the next one starts. The last test needs no fixture and checks that the lookups of the
 * key table agree with each other.
 */
#include <gtest/gtest.h>

#include "backends/key_names.h"
#include "core/events.h"
#include "platform/dinput.h"
#include "platform/testing.h"

namespace {

class DirectInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failure left armed by an earlier test could make the creation below fail.
        platform::testing::DisarmAll();
        platform::events::Activate(false);  // releases everything held
        // Taken after the release above, so that what earlier tests left pending is dropped here
        // and not read by this test.
        platform::events::TakeInputState();
        ASSERT_EQ(DirectInputCreate(nullptr, DIRECTINPUT_VERSION, &input_, nullptr), DI_OK);
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed, so input_ may still be null here. The devices go
        // before the object that created them.
        for (IDirectInputDevice* d : devices_) d->Release();
        if (input_) input_->Release();
        platform::testing::DisarmAll();
    }

    // Returns a device that is ready for Acquire, with its format and cooperative level set. The
    // fixture keeps the reference in devices_ and releases it in TearDown, so a test must not
    // release it.
    IDirectInputDevice* Open(const GUID& which, const DIDATAFORMAT* format) {
        IDirectInputDevice* device = nullptr;
        EXPECT_EQ(input_->CreateDevice(which, &device, nullptr), DI_OK);
        if (!device) return nullptr;
        devices_.push_back(device);
        EXPECT_EQ(device->SetDataFormat(format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        return device;
    }

    IDirectInput* input_ = nullptr;
    std::vector<IDirectInputDevice*> devices_;
};

TEST_F(DirectInputTest, KeyboardReportsHeldKeysByDikCode) {
    IDirectInputDevice* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
    uint8_t keys[256];
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // A second Acquire changes nothing and says so with its own code, DI_NOEFFECT, which is not an
    // error.
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);

    platform::events::Key(DIK_ESCAPE, 0, true);
    platform::events::Key(DIK_F1, 0, true);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    // The DIK code is the index into the array, and a held key has the high bit of its byte set.
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    EXPECT_EQ(keys[DIK_F1], 0x80);
    EXPECT_EQ(keys[DIK_A], 0);
    platform::events::Key(DIK_ESCAPE, 0, false);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);
    // The size must fit the 256 bytes of the keyboard format, so 16 is refused even while the
    // device is acquired.
    EXPECT_EQ(keyboard->GetDeviceState(16, keys), DIERR_INVALIDPARAM);

    ASSERT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
}

TEST_F(DirectInputTest, MouseReportsMotionSinceTheLastReadAndItsButtons) {
    IDirectInputDevice* mouse = Open(GUID_SysMouse, &c_dfDIMouse);
    IDirectInputDevice* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
    platform::events::MouseMotion(50, 50);  // before acquiring: not reported
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);

    platform::events::MouseMotion(3, -2);
    platform::events::MouseMotion(4, 1);
    platform::events::MouseButton(1, true);
    // Reading the keyboard leaves the motion for the mouse.
    uint8_t keys[256];
    ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);

    DIMOUSESTATE state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    // Motion adds up between reads: 3 + 4 = 7 and -2 + 1 = -1. The 50, 50 from before Acquire is
    // not in the sum.
    EXPECT_EQ(state.lX, 7);
    EXPECT_EQ(state.lY, -1);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    // A read uses up the motion, so the second one reports 0. The button is a state, not a change,
    // and stays at 0x80 until it is released.
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
}

TEST_F(DirectInputTest, LostInputUnacquiresTheDevice) {
    IDirectInputDevice* mouse = Open(GUID_SysMouse, &c_dfDIMouse);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    platform::testing::Arm("dinput.lost");
    DIMOUSESTATE state{};
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DIERR_INPUTLOST);
    platform::testing::Disarm("dinput.lost");
    // The loss itself unacquired the device, so reads keep failing after the disarm until Acquire
    // is called again.
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
}

TEST_F(DirectInputTest, DevicesNeedAFormatAndAValidCooperativeLevel) {
    IDirectInputDevice* device = nullptr;
    ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
    devices_.push_back(device);
    // No data format has been set yet, and Acquire needs one.
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);
    // Exclusive and nonexclusive contradict each other, so the pair is refused.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    GUID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    IDirectInputDevice* none = nullptr;
    EXPECT_EQ(input_->CreateDevice(unknown, &none, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(none, nullptr);
}

TEST_F(DirectInputTest, CreationFailuresCanBeInjected) {
    IDirectInput* other = nullptr;
    platform::testing::Arm("dinput.create");
    EXPECT_TRUE(FAILED(DirectInputCreate(nullptr, DIRECTINPUT_VERSION, &other, nullptr)));
    EXPECT_EQ(other, nullptr);
    platform::testing::Disarm("dinput.create");
    // Left armed at the end of the test; TearDown disarms it.
    platform::testing::Arm("dinput.device");
    IDirectInputDevice* device = nullptr;
    EXPECT_TRUE(FAILED(input_->CreateDevice(GUID_SysMouse, &device, nullptr)));
    EXPECT_EQ(device, nullptr);
}

// The backends' one key table: what a physical key becomes on the keyboard
// device and in window messages, and the names the headless script uses.
TEST(KeyTable, ScancodesNamesAndVirtualKeysAgree) {
    struct Case {
        int scancode;
        const char* name;
        int dik;
        int vk;
    };
    // A DIK code tells apart keys that share a virtual key: both control keys map to 0x11, and
    // RETURN and NUMPADENTER to 0x0D. The lower-case "q" shows that a name need not be in
    // capitals.
    const Case cases[] = {
        {41, "ESCAPE", DIK_ESCAPE, 0x1B}, {4, "A", DIK_A, 0x41},        {20, "q", DIK_Q, 0x51},
        {40, "RETURN", DIK_RETURN, 0x0D}, {58, "F1", DIK_F1, 0x70},     {61, "F4", DIK_F4, 0x73},
        {62, "F5", DIK_F5, 0x74},         {83, "NUMLOCK", 0x45, 0x90},  {224, "LCONTROL", DIK_LCONTROL, 0x11},
        {228, "RCONTROL", 0x9D, 0x11},    {82, "UP", DIK_UP, 0x26},     {44, "SPACE", DIK_SPACE, 0x20},
        {39, "0", DIK_0, 0x30},           {42, "BACK", DIK_BACK, 0x08}, {88, "NUMPADENTER", 0x9C, 0x0D},
    };
    for (const Case& c : cases) {
        const platform::KeyInfo* key = platform::KeyFromSdlScancode(c.scancode);
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_EQ(key->dik, c.dik) << c.name;
        EXPECT_EQ(key->vk, c.vk) << c.name;
        EXPECT_EQ(platform::DikFromName(c.name), c.dik) << c.name;
        EXPECT_EQ(platform::VkFromDik(c.dik), c.vk) << c.name;
    }
    // Zero stands for no key, for an unknown name as well as for null.
    EXPECT_EQ(platform::DikFromName("NOSUCHKEY"), 0);
    EXPECT_EQ(platform::DikFromName(nullptr), 0);
    EXPECT_EQ(platform::KeyFromSdlScancode(100000), nullptr);
}

}  // namespace
