// Game mode in this process on the headless backend, over the generated data
// set: the main window, the game-mode framework and input, then the shell's
// frame one call at a time, with keys and the mouse fed as the backend feeds
// them. The game's own objects are read through its globals.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/windows.h"

class GameModeHarness {
  public:
    // The virtual clock starts at startClock, which also seeds the game's
    // random numbers when the world is built (the first step). The run is of
    // the given kind (0 travel, 1 tournament) at g_StartRecord's location.
    GameModeHarness(bool accelerator, uint32_t startClock, int kindOfRun = 0);
    ~GameModeHarness();
    GameModeHarness(const GameModeHarness&) = delete;
    GameModeHarness& operator=(const GameModeHarness&) = delete;

    bool ok() const { return ok_; }
    // One frame of the shell: the game step, the render and the present.
    void Step(int frames = 1);
    void Key(uint8_t dik, bool down);
    void Tap(uint8_t dik);  // down for one frame, then up
    void MouseMove(int dx, int dy);
    void MouseButton(int button, bool down);

  private:
    bool ok_ = false;
    HWND window_ = nullptr;
    std::filesystem::path folder_;
};
