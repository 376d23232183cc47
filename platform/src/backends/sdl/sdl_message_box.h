// Message boxes with their buttons on the window backend.
#pragma once

struct SDL_Window;

namespace platform {

// Shows the box over parent (may be null) and returns the button chosen. A box
// that cannot be shown (no display) goes to standard error and answers with
// its Escape button, so that no question is taken as a Yes unseen.
int AskWithSdl(SDL_Window* parent, const char* title, const char* text, unsigned type);

}  // namespace platform
