// Strings of the program's resource script.
#include <algorithm>
#include <cstring>

#include "platform/resources.h"
#include "platform/windialogs.h"

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    for (const StringResource& entry : ProgramResourceScript().strings) {
        if (entry.id != id) continue;
        // Longer text is cut to leave room for the terminator: with size 4, "Hello" becomes "Hel"
        // and 3 is returned.
        size_t length = std::min(std::strlen(entry.text), static_cast<size_t>(size - 1));
        std::memcpy(buffer, entry.text, length);
        buffer[length] = '\0';
        return static_cast<int>(length);
    }
    // An unknown id leaves an empty string in the buffer.
    buffer[0] = '\0';
    return 0;
}
