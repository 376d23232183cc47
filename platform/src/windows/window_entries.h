// Windows as other processes see them: each window with a class and title is
// entered as a file in the runtime folder, held by a lock of the owning
// process, so FindWindow in a second process finds it and a crashed process
// leaves no live-looking entry.
#pragma once

#include <string>

namespace platform {

struct WindowEntry {
    int fd = -1;
    std::string name;  // file name inside the runtime folder's "windows" folder
};

// Enters a window; an entry with fd -1 when the runtime folder is not usable.
WindowEntry PublishWindowEntry(const std::string& className, const std::string& title);
void WithdrawWindowEntry(WindowEntry& entry);
// True when another live process has entered a window of that class and title
// (null matches any; names compare without regard to case).
bool ForeignWindowEntryExists(const char* className, const char* title);

}  // namespace platform
