// The window backend: an SDL2 window showing the 640x480 frame scaled with its
// aspect kept, in a resizable window or full screen (TIDEWAKE_FULLSCREEN=1,
// Alt+Enter switches). Keys, mouse, focus and the close button become input.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "backends/frame_convert.h"
#include "backends/key_names.h"
#include "backends/sdl/sdl_message_box.h"
#include "backends/sdl/window_choice.h"
#include "core/backend.h"
#include "core/events.h"

namespace platform {
namespace {

// The window is created lazily by the first Present or SetWindowVisible(true), so the clock works
// and message boxes can be asked for before one exists. Present converts each frame into pixels_,
// uploads it to the one streaming texture and paces the caller. PumpEvents and WaitForEvents feed
// SDL events to Handle, which passes them on through the events functions.
class SdlBackend final : public Backend {
  public:
    SdlBackend() : start_(std::chrono::steady_clock::now()) {
        const char* fullscreen = std::getenv("TIDEWAKE_FULLSCREEN");
        // Only the exact value "1" starts in full screen; an unset variable or any other text
        // means a window.
        fullscreen_ = fullscreen && std::strcmp(fullscreen, "1") == 0;
        // Ctrl+C and kill end the program as usual instead of becoming a close request.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }

    // Objects go in the reverse order of their creation, since the texture belongs to the renderer
    // and the renderer to the window. The video subsystem is left only if EnsureWindow recorded
    // that it was entered, which keeps SDL's reference count even.
    ~SdlBackend() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    const char* Name() const override { return "sdl"; }

    void Present(const FrameView& frame) override {
        EnsureWindow();
        // The texture is fixed at 640x480, so a frame of another size or without pixels is dropped
        // here, before the pacing below.
        if (frame.width != 640 || frame.height != 480 || !frame.pixels) return;
        FrameToArgb(frame, pixels_);
        // The last argument is the length of a row in bytes: 640 pixels of 4 bytes make 2560.
        SDL_UpdateTexture(texture_, nullptr, pixels_.data(), frame.width * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // Clearing also blackens the bars beside or above the picture when the window's shape is
        // not 4:3.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        // Pace at 60 Hz even where the renderer has no vertical sync.
        auto now = std::chrono::steady_clock::now();
        auto period = std::chrono::microseconds(16667);
        // Only the rest of the period is slept: if 10 ms have passed since the last frame, about
        // 6.7 ms remain. When vertical sync has already used up the period there is no sleep.
        if (now - lastPresent_ < period) std::this_thread::sleep_for(period - (now - lastPresent_));
        // Read again after the sleep, so the next period starts from here and a late frame is not
        // made up by shorter ones.
        lastPresent_ = std::chrono::steady_clock::now();
    }

    void PumpEvents() override {
        if (!window_) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) Handle(event);
    }

    void WaitForEvents(uint32_t timeoutMs) override {
        // Without a window there are no events to wait for, but the caller still expects the time
        // to pass.
        if (!window_) {
            SleepMs(timeoutMs);
            return;
        }
        SDL_Event event;
        // This takes at most one event off SDL's queue, so it must be handled here or it would be
        // lost. Others stay queued for PumpEvents.
        if (SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs))) Handle(event);
    }

    uint32_t NowMs() override {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        // The narrowing wraps to 0 after about 49.7 days, as timeGetTime does on Windows;
        // intervals should be compared by unsigned subtraction.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    void ShowMessage(const char* title, const char* text) override {
        // Without a display the box cannot be shown: standard error is the fallback.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, window_) != 0) {
            std::fprintf(stderr, "MessageBox \"%s\": %s\n", title, text);
            std::fflush(stderr);
        }
    }

    int AskMessage(const char* title, const char* text, unsigned type) override {
        return AskWithSdl(window_, title, text, type);
    }

    void SetWindowVisible(bool visible) override {
        if (visible) {
            EnsureWindow();
            SDL_ShowWindow(window_);
            SDL_RaiseWindow(window_);
        } else if (window_) {
            SDL_HideWindow(window_);
        }
    }

  private:
    // On return the window, renderer and texture all exist, or the process has ended with exit
    // code 1. Callers therefore use them without null checks. Later calls return at once.
    void EnsureWindow() {
        if (window_) return;
        if (!videoReady_) {
            const char* chosen = std::getenv("SDL_VIDEODRIVER");
            bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            // The error text is copied into a string now because later SDL calls may overwrite
            // SDL's own buffer.
            std::string why = ready ? "no display was found" : SDL_GetError();
            // SDL can start successfully on a driver that displays nothing. That counts as a
            // failure unless SDL_VIDEODRIVER is set and not empty, in which case the driver was
            // picked on purpose.
            if (ready && !VideoDriverShowsAWindow(SDL_GetCurrentVideoDriver(), chosen && *chosen)) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                ready = false;
            }
            if (!ready) {
                std::fprintf(stderr,
                             "Tidewake: cannot open a window (%s). Run it on a desktop, or set "
                             "TIDEWAKE_BACKEND=headless to run without a display.\n",
                             why.c_str());
                std::exit(1);
            }
            videoReady_ = true;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Starts as 640x480 so that ChooseWindowSize still gets a sensible area if both bounds
        // queries fail.
        SDL_Rect usable{0, 0, 640, 480};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        WindowSize size = ChooseWindowSize(usable.w, usable.h);
        window_ = SDL_CreateWindow("Tidewake", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                   size.height, flags);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        // A machine without a renderer that can sync to the display gets the software one; the
        // sleep in Present then does the pacing.
        if (!renderer_ && window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_) {
            // SDL2 reads this hint when a texture is created, so it must be set before
            // SDL_CreateTexture for the scaling to be smooth.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            SDL_RenderSetLogicalSize(renderer_, 640, 480);  // scaled, aspect kept
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
        }
        if (!window_ || !renderer_ || !texture_) {
            std::fprintf(stderr, "Tidewake: cannot create the game window (%s)\n", SDL_GetError());
            std::exit(1);
        }
        SDL_ShowCursor(SDL_DISABLE);
        lastPresent_ = std::chrono::steady_clock::now();
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = event.type == SDL_KEYDOWN;
                // Alt+Enter is used up here: the return keeps this key-down from reaching the game
                // as an Enter press.
                if (down && event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
                    fullscreen_ = !fullscreen_;
                    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    return;
                }
                if (event.key.repeat) {
                    // Auto-repeat reaches the window as key-downs, not DirectInput.
                    if (const KeyInfo* key = KeyFromSdlScancode(event.key.keysym.scancode)) {
                        // DIK code 0 makes events::Key leave the held-key state alone and post
                        // only the WM_KEYDOWN.
                        events::Key(0, static_cast<uint8_t>(key->vk), true);
                    }
                    return;
                }
                // A key with no row in the table is dropped. The casts lose nothing, as the
                // table's DIK and virtual-key codes all fit in a byte.
                if (const KeyInfo* key = KeyFromSdlScancode(event.key.keysym.scancode)) {
                    events::Key(static_cast<uint8_t>(key->dik), static_cast<uint8_t>(key->vk), down);
                }
                break;
            }
            case SDL_TEXTINPUT:
                events::Text(event.text.text);
                break;
            case SDL_MOUSEMOTION:
                events::MouseMotion(event.motion.xrel, event.motion.yrel);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL counts left as 1, middle as 2 and right as 3, while the events side wants
                // left 0 and right 1; whatever else is pressed becomes 2.
                int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                             : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                       : 2;
                events::MouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    // Relative mode hides the system pointer and keeps reporting motion when it
                    // would have hit a screen edge. It is given up on focus loss so the pointer is
                    // free for other windows.
                    SDL_SetRelativeMouseMode(SDL_TRUE);  // the game draws its own pointer
                    events::Activate(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    SDL_SetRelativeMouseMode(SDL_FALSE);
                    events::Activate(false);
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    events::CloseRequested();
                }
                break;
            case SDL_QUIT:
                events::CloseRequested();
                break;
            default:
                break;
        }
    }

    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastPresent_;
    bool fullscreen_ = false;
    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Kept between frames so the converted picture can reuse its storage.
    std::vector<uint32_t> pixels_;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace platform
