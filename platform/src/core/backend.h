// The small interface between the platform areas and the thing that shows
// frames and produces input: a real SDL window, or the headless test backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct FrameView {
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 16;             // 8 (palettised) or 16 (RGB565)
    const uint8_t* palette = nullptr;  // 256 x (r, g, b, flags) for 8 bits
};

class Backend {
  public:
    virtual ~Backend() = default;

    virtual const char* Name() const = 0;
    // Shows a finished frame. Pacing (vsync or a frame period) happens here.
    virtual void Present(const FrameView& frame) = 0;
    // Turns pending outside events into input (see events.h).
    virtual void PumpEvents() = 0;
    // Blocks until an outside event may be pending or the time has passed.
    virtual void WaitForEvents(uint32_t timeoutMs) = 0;
    // The program looked for a message and found none. A real loop spends
    // time there; the headless clock moves on when nothing was presented
    // since the last such turn, so a loop that skips its frames still reaches
    // the script's next event.
    virtual void Idle() {}
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    // Shows a message box with an OK button and waits for it to close.
    virtual void ShowMessage(const char* title, const char* text) = 0;
    // Shows a message box of an MB_* type and returns the button chosen (IDOK, IDYES, ...).
    virtual int AskMessage(const char* title, const char* text, unsigned type);
    // The main window was shown or hidden.
    virtual void SetWindowVisible(bool visible) = 0;
};

// The process's backend, chosen by TIDEWAKE_BACKEND on first use.
Backend& GetBackend();
bool IsHeadless();

std::unique_ptr<Backend> CreateHeadlessBackend();
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace platform
