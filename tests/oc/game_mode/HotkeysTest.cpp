// The function-key hotkeys of the game step.
#include <gtest/gtest.h>

#include <memory>

#include "LIBWIN/input/Input.h"
#include "oc/angler/OcAngler.h"
#include "oc/game/OcGame.h"
#include "oc/mode/OcGameMode.h"
#include "oc/screens/OcGameScreens.h"
#include "oc/shell/OcShellState.h"
#include "platform/dinput.h"

namespace {

// Feeds key states to OC_HandleHotkeys and watches the play menu request and g_LinearFilter. The
// handler works on globals, which SetUp points at a keyboard, screens and an angler owned by the
// fixture. A test releases a key, calls the handler once as a game step would, and checks the
// result. The starting state is a cruising angler, the accelerator in use and the filter off.
class Hotkeys : public ::testing::Test {
  protected:
    void SetUp() override {
        keyboard = std::make_unique<KeyboardDevice>(nullptr, nullptr);
        screens = std::make_unique<OcGameScreens>();
        angler = std::make_unique<OcAngler>(0);  // a boat without a model is enough here
        angler->state = kAnglerCruise;
        g_Keyboard = keyboard.get();
        g_GameScreens = screens.get();
        g_Angler = angler.get();
        g_SoftwareRenderer = 0;
        g_LinearFilter = 0;
    }
    void TearDown() override {
        // The globals are cleared before the fixture's members are destroyed, so they do not
        // dangle between tests.
        g_Keyboard = nullptr;
        g_GameScreens = nullptr;
        g_Angler = nullptr;
    }
    // The key was held and let go since the last step.
    void Release(uint8_t key) {
        // A key that is up now but still latched reads as a finished press.
        keyboard->keys[key] = 0;
        keyboard->latch[key] = 1;
    }
    // 0x80 is the high bit that DirectInput sets while a key is down.
    void Hold(uint8_t key) { keyboard->keys[key] = 0x80; }
    bool MenuUp() const { return screens->IsRequested(kRequestPlayMenu) != 0; }

    std::unique_ptr<KeyboardDevice> keyboard;
    std::unique_ptr<OcGameScreens> screens;
    std::unique_ptr<OcAngler> angler;
};

TEST_F(Hotkeys, FunctionKeysOpenAndCloseThePlayMenuWithTheLureOut) {
    for (uint8_t key : {DIK_F1, DIK_F2, DIK_F3}) {
        Release(key);
        OC_HandleHotkeys();
        EXPECT_TRUE(MenuUp()) << int(key);
        Release(key);
        OC_HandleHotkeys();
        EXPECT_FALSE(MenuUp()) << int(key);
    }
}

// F4 is both a page key and a toggle key; if one release counted as both, the menu would open and
// shut within a single call.
TEST_F(Hotkeys, FFourOpensThroughItsPageAndIsNotTakenAgainAsToggle) {
    Release(DIK_F4);
    OC_HandleHotkeys();
    EXPECT_TRUE(MenuUp());
    Release(DIK_F4);
    OC_HandleHotkeys();
    EXPECT_FALSE(MenuUp());
}

TEST_F(Hotkeys, WithTheLureInTheWaterOnlyTheToggleKeysAct) {
    angler->lureInWater = 1;
    Release(DIK_F1);
    OC_HandleHotkeys();
    EXPECT_FALSE(MenuUp());
    for (uint8_t key : {DIK_ESCAPE, DIK_NUMLOCK, DIK_F4}) {
        Release(key);
        OC_HandleHotkeys();
        EXPECT_TRUE(MenuUp()) << int(key);
        Release(key);
        OC_HandleHotkeys();
        EXPECT_FALSE(MenuUp()) << int(key);
    }
}

TEST_F(Hotkeys, HeldControlDisablesTheTogglesButNotThePages) {
    for (uint8_t control : {DIK_LCONTROL, DIK_RCONTROL}) {
        // Both are cleared so that the second round holds only the right key.
        keyboard->keys[DIK_LCONTROL] = keyboard->keys[DIK_RCONTROL] = 0;
        Hold(control);
        Release(DIK_ESCAPE);
        OC_HandleHotkeys();
        EXPECT_FALSE(MenuUp());
        Release(DIK_F2);
        OC_HandleHotkeys();
        EXPECT_TRUE(MenuUp());
        // Closed directly, because the next round expects the menu to be shut when it tries
        // Escape.
        screens->CloseRequest(kRequestPlayMenu);
    }
}

TEST_F(Hotkeys, NothingButTheFilterActsWhileLanding) {
    angler->state = kAnglerLanding;
    for (uint8_t key : {DIK_F1, DIK_ESCAPE, DIK_NUMLOCK}) {
        Release(key);
        OC_HandleHotkeys();
        EXPECT_FALSE(MenuUp());
    }
    Release(DIK_F5);
    OC_HandleHotkeys();
    EXPECT_EQ(g_LinearFilter, 1);
    Release(DIK_F5);
    OC_HandleHotkeys();
    EXPECT_EQ(g_LinearFilter, 0);
}

TEST_F(Hotkeys, TheFilterToggleIsForTheAcceleratorOnly) {
    g_SoftwareRenderer = 1;
    Release(DIK_F5);
    OC_HandleHotkeys();
    EXPECT_EQ(g_LinearFilter, 0);
}

// F1 stands for the page keys and Escape for the toggles; the pending catch blocks both ways in.
TEST_F(Hotkeys, AnotherPendingRequestKeepsThePlayMenuShut) {
    screens->Request(kRequestCatch, 1, 100, 5.0f);
    for (uint8_t key : {DIK_F1, DIK_ESCAPE}) {
        Release(key);
        OC_HandleHotkeys();
        EXPECT_FALSE(MenuUp());
    }
}

// The handler has to cope with a null g_Angler while two keys are latched in the same step.
TEST_F(Hotkeys, NoAnglerNoMenu) {
    g_Angler = nullptr;
    Release(DIK_F1);
    Release(DIK_ESCAPE);
    OC_HandleHotkeys();
    EXPECT_FALSE(MenuUp());
}

}  // namespace
