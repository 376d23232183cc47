// Typed text as the game receives it. The game draws only the printable
// single-byte characters 32 to 126 of its fonts; both backends turn typed
// UTF-8 text into those bytes here, and a character outside them is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The game's byte for a Unicode code point, or -1 when the game cannot show it.
int GameCharacter(uint32_t codepoint);
// The game's bytes for UTF-8 text; malformed sequences and characters the game
// cannot show are dropped.
std::string GameCharactersFromUtf8(std::string_view utf8);

}  // namespace platform
