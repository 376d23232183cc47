// A fishing scene for unit tests: the generated data set in a temporary
// install folder, a scene root with one world, the game camera and the
// particle list published as game mode's globals, a keyboard and a mouse fed
// by hand, and the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "LIBWIN/input/Input.h"
#include "LIBWIN/input/KeyboardDevice.h"
#include "LIBWIN/input/MouseDevice.h"

class OcAngler;
class OcFish;

namespace playtest {

// The install folder with the whole generated data set.
const std::filesystem::path& Install();
// Points the game's path builders at a folder (accelerator depth folder).
void UseInstall(const std::filesystem::path& folder);

class PlayScene : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The local angler on a boat, published as g_Angler and playing (state 1).
    OcAngler* MakeAngler(int boat = 0);
    // A fish of a species, published in g_Fishes.
    OcFish* MakeFish(int species);
    // One game step: the angler, then every fish; 40 ms on the clock.
    void Step();

    void Hold(int key) { keyboard_->keys[key] = 0x80; }
    void Let(int key) { keyboard_->keys[key] = 0; }
    // A press and release that the next release test sees.
    void Tap(int key) {
        keyboard_->keys[key] = 0;
        keyboard_->latch[key] = 1;
    }

    std::unique_ptr<KeyboardDevice> keyboard_;
    std::unique_ptr<MouseDevice> mouse_;
};

}  // namespace playtest
