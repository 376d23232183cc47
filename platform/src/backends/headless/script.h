// The headless backend's input script.
//
// A text file, one event per line, "<time-ms> <command> [arguments]"; times
// are virtual milliseconds from the program's start, "#" starts a comment.
//   key <DIK> <VK> down|up     DirectInput and virtual-key codes (decimal or 0x..)
//   key <NAME> down|up         by DirectInput key name (ESCAPE, RETURN, A, F1, ...)
//   tap <NAME>                 down now, up 50 ms later
//   mouse move <dx> <dy>       relative motion
//   mouse down|up <button>     0 left, 1 right
//   text <characters>          typed UTF-8 text, the rest of the line (see core/text_input.h)
//   activate | deactivate      the window gains or loses the focus
//   close                      the window's close button (WM_SYSCOMMAND SC_CLOSE)
//   post <msg> <wParam> <lParam>  a message to the main window (numbers)
//   quit [code]                WM_QUIT
//   capture <file.png>         the next presented frame, to a PNG file
//   exit <code>                ends the process at once
//   answer yes|no|ok|cancel    the answer to the next message box that asks
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/windows.h"

namespace platform {

struct ScriptEvent {
    enum class Kind { Key, MouseMove, MouseButton, Text, Activate, Close, Post, Quit, Capture, Exit, Answer };
    uint32_t time = 0;
    Kind kind = Kind::Key;
    int code = 0;   // DIK code, button, quit or exit code, message box button (IDYES...)
    int code2 = 0;  // VK code
    bool down = false;
    int x = 0, y = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::string text;
};

bool ParseScript(const std::string& text, std::deque<ScriptEvent>& events, std::string& error);
bool LoadScript(const std::string& path, std::deque<ScriptEvent>& events, std::string& error);

}  // namespace platform
