// The process entry: the game takes nothing from its command line.
#include "WinSupp/WinMain.h"

int main() {
    static int instance;
    char empty[1] = "";
    return WinMain(&instance, nullptr, empty, SW_SHOWNORMAL) & 0xFF;
}
