/*
 * Translates an MB_* type into an SDL message box and returns the ID* value of the button chosen.
 * The button set and the Enter and Escape defaults come from the helpers in message_box.cpp, so
 * both kinds of backend share the same rules.
 */
#include "backends/sdl/sdl_message_box.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "core/message_box.h"
#include "platform/windialogs.h"

namespace platform {

int AskWithSdl(SDL_Window* parent, const char* title, const char* text, unsigned type) {
    std::vector<int> ids = MessageBoxButtons(type);
    int enter = DefaultButton(type);
    int escape = EscapeButton(type);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int id : ids) {
        Uint32 flags = 0;
        // One button can carry both flags, as the single OK button does.
        if (id == enter) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (id == escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back(SDL_MessageBoxButtonData{flags, id, ButtonName(id)});
    }
    SDL_MessageBoxData box{};
    unsigned icon = type & MB_ICONMASK;
    box.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                         : SDL_MESSAGEBOX_INFORMATION;
    box.window = parent;
    box.title = title;
    box.message = text;
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::fprintf(stderr, "MessageBox \"%s\": %s\n", title, text);
        // A box with one button asks nothing, so no answer is logged for it.
        if (ids.size() > 1) std::fprintf(stderr, "MessageBox answer: %s (not shown)\n", ButtonName(escape));
        std::fflush(stderr);
        return escape;
    }
    // SDL reports -1 when the box closes without a button, while the ID* values are positive.
    return chosen > 0 ? chosen : escape;  // closed by the window manager
}

}  // namespace platform
