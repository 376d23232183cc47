// The device-selection program: while it runs it owns the window the game
// looks for, asks which renderer to use and writes "3d.dat" in the folder it
// was started from (the game starts it from the install folder).
//
// The question is the platform's message box: on the window backend the
// player answers it, on the headless backend the script's next answer does
// (Yes when it has none).
#include <string>

#include "platform/windialogs.h"
#include "tools/velkin/device_record.h"

namespace {

constexpr char kQuestion[] =
    "How should Tidewake draw its 3D scene?\n"
    "\n"
    "Yes: with the 3D device (16-bit colour).\n"
    "No: with the software renderer (256 colours).\n"
    "Cancel: decide at the next start.";

}  // namespace

int main(int argc, char** argv) {
    std::string folder = velkin::StartFolder(argc > 0 ? argv[0] : nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DRIVER SELECTION CLASS";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "DRIVER SELECTION CLASS", "DRIVER SELECTION", WS_POPUP, 0, 0, 320, 200,
                                  nullptr, nullptr, nullptr, nullptr);
    int answer = MessageBoxA(nullptr, kQuestion, "DRIVER SELECTION", MB_YESNOCANCEL | MB_ICONQUESTION);
    velkin::Choice choice = answer == IDYES  ? velkin::Choice::Accelerator
                            : answer == IDNO ? velkin::Choice::Software
                                             : velkin::Choice::Cancel;
    bool written = velkin::WriteDeviceRecord(folder, choice);
    if (window) DestroyWindow(window);
    if (!written) {
        std::string text = "Cannot write 3d.dat in " + folder + ".";
        MessageBoxA(nullptr, text.c_str(), "DRIVER SELECTION", MB_OK);
        return 1;
    }
    return 0;
}
