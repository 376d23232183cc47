// The device-selection program: while it runs it owns the window the game
// looks for, asks which renderer to use and writes "3d.dat" beside itself.
//
// On the window backend it asks the player; on the headless backend it takes
// TIDEWAKE_VELKIN: "accelerator" (default), "software" or "cancel".
#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/windows.h"
#include "tools/velkin/device_record.h"

namespace {

std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    path[length] = '\0';
    std::string text(path);
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

velkin::Choice FromText(const char* text) {
    if (text && std::strcmp(text, "software") == 0) return velkin::Choice::Software;
    if (text && std::strcmp(text, "cancel") == 0) return velkin::Choice::Cancel;
    return velkin::Choice::Accelerator;
}

velkin::Choice AskPlayer() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "3D device (16-bit colour)"},
        {0, 1, "Software renderer (256 colours)"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Cancel"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = "DRIVER SELECTION";
    box.message = "Choose how Tidewake draws its 3D scene.";
    box.numbuttons = 3;
    box.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::fprintf(stderr, "Velkin: cannot ask (%s); using the 3D device\n", SDL_GetError());
        return velkin::Choice::Accelerator;
    }
    return chosen == 1   ? velkin::Choice::Software
           : chosen == 2 ? velkin::Choice::Cancel
                         : velkin::Choice::Accelerator;
}

}  // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DRIVER SELECTION CLASS";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "DRIVER SELECTION CLASS", "DRIVER SELECTION", WS_POPUP, 0, 0, 320, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    const char* backend = std::getenv("TIDEWAKE_BACKEND");
    bool headless = backend && std::strcmp(backend, "headless") == 0;
    velkin::Choice choice = headless ? FromText(std::getenv("TIDEWAKE_VELKIN")) : AskPlayer();
    bool written = velkin::WriteDeviceRecord(ProgramFolder(), choice);
    if (window) DestroyWindow(window);
    if (!written) {
        std::fprintf(stderr, "Velkin: cannot write 3d.dat in %s\n", ProgramFolder().c_str());
        return 1;
    }
    return 0;
}
