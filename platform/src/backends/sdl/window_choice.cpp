/*
 * Decides the first window size and whether a video driver counts as visible.
 */
#include "backends/sdl/window_choice.h"

#include <algorithm>
#include <cstring>

namespace platform {

WindowSize ChooseWindowSize(int usableWidth, int usableHeight) {
    // A usable area of 1920x1040 gives min(3, 2) = 2, so the window is 1280x960.
    int scale = std::max(1, std::min(usableWidth / 640, usableHeight / 480));
    return WindowSize{640 * scale, 480 * scale};
}

bool VideoDriverShowsAWindow(const char* driver, bool chosenByPlayer) {
    if (chosenByPlayer) return true;
    if (!driver) return false;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace platform
