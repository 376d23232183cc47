// The two heads-up panels drawn over the scene in game mode. The drag panel
// (top right) holds the cast button, the drag lamps, the session clock, the
// fish finder and the line and depth readout; it owns the session clock and
// the Tab, drag and cast keys. The angler panel (top left) shows the angler
// at the reel, the sail that turns while a fish takes line, and the
// line-tension bar.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ddraw.h"

class OcSprite;

class OcDragPanel {
  public:
    static constexpr int kBarCount = 4;
    static constexpr int kLampCount = 5;
    static constexpr int kDigitCount = 11;  // 0 to 9, then the minus glyph
    static constexpr int kLabelCount = 3;
    static constexpr int kMinusGlyph = 10;
    static constexpr int kNoLimitMinutes = 60;  // more minutes than this: no clock

    enum ButtonState : int32_t { kNormal = 0, kHover = 1, kPressed = 2, kLineOut = 3 };

    OcDragPanel(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer);
    ~OcDragPanel();
    OcDragPanel(const OcDragPanel&) = delete;
    OcDragPanel& operator=(const OcDragPanel&) = delete;

    void SetPlacement(const RECT* rectangle);
    void SetState(int32_t newState);
    void SetClock(int32_t newMinutes, int32_t newSeconds);
    void Update();
    void Draw();
    void DrawFishFinder();
    void DrawLineDepth();
    void DrawClock();

    int32_t x = 0, y = 0;
    float dotX = 0.0f, dotY = 0.0f;
    RECT placement{};
    int32_t minutes = 10, seconds = 0;
    uint32_t lastTick = 0;
    std::unique_ptr<OcSprite[]> bars;
    std::unique_ptr<OcSprite[]> lamps;
    std::unique_ptr<OcSprite[]> digits;
    std::unique_ptr<OcSprite[]> labels;
    uint32_t hidden = 1;
    int32_t buttonState = kNormal;
    int32_t dragLevel = 3;

  private:
    void TickClock();
    void HandleInput();
    void CountDownOneSecond();
    void EndSessionWhenOut();
    void DrawNumber(int value, int row);
    IDirectDrawSurface4* destination = nullptr;
};

class OcAnglerPanel {
  public:
    static constexpr int kFrameCount = 80;
    static constexpr int kSailFrameCount = 24;
    static constexpr int kBarWidth = 79;

    OcAnglerPanel(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer);
    ~OcAnglerPanel();
    OcAnglerPanel(const OcAnglerPanel&) = delete;
    OcAnglerPanel& operator=(const OcAnglerPanel&) = delete;

    void Update();
    void Draw();
    void DrawTension();

    float meter0 = 0.0f;  // the angler's pull
    float meter1 = 0.0f;  // the fish's pull
    int32_t reeledIn = 1;
    int32_t frameCount = kFrameCount;
    int32_t frameIndex = 0;
    int32_t reelHeld = 0;
    int32_t sailFrameCount = kSailFrameCount;
    int32_t sailFrameIndex = 0;
    int32_t lineRunning = 0;
    std::unique_ptr<OcSprite[]> frames;
    std::unique_ptr<OcSprite[]> reelFrames;
    std::unique_ptr<OcSprite[]> sailFrames;
    std::unique_ptr<OcSprite> tensionBar;
    std::unique_ptr<OcSprite> tensionRed;
};

// The angler panel's frame for reel flags and the running animation's range
// and frame; lastShown when none applies.
int AnglerPanelFrame(uint32_t reelFlags, float first, float last, float frame, int lastShown, int frameCount);
