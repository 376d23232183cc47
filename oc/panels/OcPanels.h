// The two heads-up panels: the drag panel (drag level, buttons, fish finder,
// line depth and the session clock) and the angler panel (the angler's
// pictures and the tension meters).
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

class OcDragPanel {
  public:
    OcDragPanel(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer);
    ~OcDragPanel();
    OcDragPanel(const OcDragPanel&) = delete;
    OcDragPanel& operator=(const OcDragPanel&) = delete;

    // Stores the rectangle; the panel stands at its top-right corner.
    void SetPlacement(const RECT* rectangle);
    void SetState(int32_t state);
    // Sets the clock and restarts the network tick.
    void SetClock(int32_t clockMinutes, int32_t clockSeconds);
    void Update();
    void Draw();

    int32_t minutes = 10;
    int32_t seconds = 0;
    int32_t buttonState = 0;
    uint32_t hidden = 1;
    uint32_t lastTick = 0;
};

class OcAnglerPanel {
  public:
    OcAnglerPanel(IDirectDraw4* directDraw, IDirectDrawSurface4* backBuffer);
    ~OcAnglerPanel();
    OcAnglerPanel(const OcAnglerPanel&) = delete;
    OcAnglerPanel& operator=(const OcAnglerPanel&) = delete;

    void Update();
    void Draw();
};
