// Buttons of the message box types, shared by the backends that show or
// answer message boxes.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The buttons of an MB_* type in the order shown (IDOK, IDYES, ...).
std::vector<int> MessageBoxButtons(unsigned type);
// The button Enter presses: the first, or the second with MB_DEFBUTTON2.
int DefaultButton(unsigned type);
// The button Escape presses, the safe answer to a question nobody could see:
// Cancel or No, and OK for a box that only informs.
int EscapeButton(unsigned type);
// "OK", "Cancel", "Yes", "No".
const char* ButtonName(int button);
// The button of a name ("yes", "No", ...), 0 when none.
int ButtonFromName(const std::string& name);

}  // namespace platform
