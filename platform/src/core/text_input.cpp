/*
 * Decodes UTF-8 one code point at a time and keeps the characters the game can show. Malformed
 * input is skipped and decoding carries on, so one bad byte does not lose the rest of the text.
 */
#include "core/text_input.h"

namespace platform {
namespace {

// The code point starting at text[at], advancing at; false for a malformed
// or overlong sequence (at then moves past its first byte).
bool NextCodepoint(std::string_view text, size_t& at, uint32_t& codepoint) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // A sequence cut off by the end of the text is rejected here, before its missing bytes could
    // be read.
    if (extra < 0 || at + static_cast<size_t>(extra) >= text.size()) {
        ++at;
        return false;
    }
    // Keeps the payload bits of the lead byte: five, four or three for one, two or three further
    // bytes. For C3 A9 that is 3, and the loop gives (3 << 6) | 0x29 = 0xE9.
    uint32_t value = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int i = 1; i <= extra; ++i) {
        uint8_t next = byte(at + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return false;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    at += static_cast<size_t>(extra) + 1;
    if (value < kSmallest[extra] || value > 0x10FFFF) return false;
    codepoint = value;
    return true;
}

}  // namespace

int GameCharacter(uint32_t codepoint) {
    return codepoint >= 32 && codepoint <= 126 ? static_cast<int>(codepoint) : -1;
}

std::string GameCharactersFromUtf8(std::string_view utf8) {
    std::string out;
    size_t at = 0;
    while (at < utf8.size()) {
        uint32_t codepoint = 0;
        // The decoder moves at forward on failure too, so this loop ends.
        if (!NextCodepoint(utf8, at, codepoint)) continue;
        int game = GameCharacter(codepoint);
        if (game >= 0) out += static_cast<char>(game);
    }
    return out;
}

}  // namespace platform
