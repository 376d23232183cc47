// Test tool: owns a window of the class and title given until its standard
// input closes, so that another process can find it.
//   window_holder CLASS TITLE
#include <cstdio>

#include "platform/windows.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = argv[1];
    if (!RegisterClassA(&wc)) return 1;
    HWND window =
        CreateWindowExA(0, argv[1], argv[2], WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!window) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    DestroyWindow(window);
    return 0;
}
