// Dialogs on the window backend: a small fixed-size window in the classic
// dialog colours with a sunken progress bar that fills from the left.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "backends/dialog_view.h"

namespace platform {
namespace {

// Open creates the window, ShowProgress stores the bar's state and repaints, and Close or the
// destructor tears it down. If Open fails, the other calls do nothing visible, so the caller's
// work can go on without a dialog.
class SdlDialogView final : public DialogView {
  public:
    ~SdlDialogView() override { Close(); }

    void Open(const std::string& caption, int width, int height) override {
        // A second Open while the window exists is ignored, including its caption and size.
        if (window_) return;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "%s: cannot open a window (%s)\n", caption.c_str(), SDL_GetError());
            return;
        }
        window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_SHOWN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!window_ || !renderer_) {
            std::fprintf(stderr, "%s: cannot open a window (%s)\n", caption.c_str(), SDL_GetError());
            // Removes a window left without a renderer, so that a later Open can try again.
            Close();
            return;
        }
        Draw();
    }

    void SetCaption(const std::string& caption) override {
        if (window_) SDL_SetWindowTitle(window_, caption.c_str());
    }

    void ShowProgress(const RECT& bar, int lower, int upper, int position) override {
        // The values are stored even with no window; Draw then returns early, and a later Open
        // paints them.
        bar_ = bar, lower_ = lower, upper_ = upper, position_ = position;
        Draw();
    }

    void Close() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        // Clearing both pointers lets the destructor call Close after an explicit Close without
        // destroying anything twice.
        renderer_ = nullptr;
        window_ = nullptr;
    }

  private:
    void Fill(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
        SDL_Rect rect{x, y, w, h};
        SDL_RenderFillRect(renderer_, &rect);
    }

    void Draw() {
        if (!renderer_) return;
        // The dialog has nothing to click, and the uninstaller no other window:
        // its events are taken only to keep it responsive.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Larger than the dialog on purpose: SDL clips the rectangle, so the background is covered
        // without asking for the window's size.
        Fill(0, 0, 4096, 4096, 192, 192, 192);
        int x = bar_.left, y = bar_.top, w = bar_.right - bar_.left, h = bar_.bottom - bar_.top;
        // The border takes one pixel on each side, so a smaller bar, such as the empty one before
        // the first ShowProgress, is not drawn.
        if (w > 2 && h > 2) {
            Fill(x, y, w, 1, 128, 128, 128);  // sunken border: dark above and left
            Fill(x, y, 1, h, 128, 128, 128);
            Fill(x, y + h - 1, w, 1, 255, 255, 255);
            Fill(x + w - 1, y, 1, h, 255, 255, 255);
            // At least 1, so an empty or reversed range cannot divide by zero below.
            int span = std::max(upper_ - lower_, 1);
            // Multiplying first keeps the precision of integer division: a bar 202 wide at
            // position 25 of 0 to 100 fills 200 * 25 / 100 = 50 pixels. The clamp keeps the fill
            // inside the border.
            int filled = (w - 2) * std::clamp(position_ - lower_, 0, span) / span;
            Fill(x + 1, y + 1, filled, h - 2, 0, 0, 128);
        }
        SDL_RenderPresent(renderer_);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    RECT bar_{0, 0, 0, 0};
    int lower_ = 0, upper_ = 100, position_ = 0;
};

}  // namespace

std::unique_ptr<DialogView> CreateSdlDialogView() {
    return std::make_unique<SdlDialogView>();
}

}  // namespace platform
