// Choices the window backend makes before it opens its window, kept apart
// from SDL so they can be tested.
#pragma once

namespace platform {

struct WindowSize {
    int width;
    int height;
};

// The window for the 640x480 frame: the largest whole multiple of it that
// fits the display's usable area, at least 640x480.
WindowSize ChooseWindowSize(int usableWidth, int usableHeight);

// SDL's off-screen and dummy video drivers show nothing; they are used only
// when the player asked for a video driver by name.
bool VideoDriverShowsAWindow(const char* driver, bool chosenByPlayer);

}  // namespace platform
