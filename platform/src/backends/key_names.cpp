/*
 * Holds one constant table of keys and answers lookups over it by linear scan: name to DirectInput
 * code, DirectInput code to virtual-key code, and SDL scancode to the whole row. A lookup stops at
 * the first matching row and gives 0 or null when none matches. The table is fixed at compile time
 * and no other state is kept, so the lookups need no setup or locking and can be called in any
 * order.
 */
#include "backends/key_names.h"

#include <strings.h>

#include <iterator>

namespace platform {
namespace {

// clang-format off
constexpr KeyInfo kKeys[] = {
    {"ESCAPE", 0x01, 0x1B, 41},  {"1", 0x02, '1', 30},         {"2", 0x03, '2', 31},
    {"3", 0x04, '3', 32},        {"4", 0x05, '4', 33},         {"5", 0x06, '5', 34},
    {"6", 0x07, '6', 35},        {"7", 0x08, '7', 36},         {"8", 0x09, '8', 37},
    {"9", 0x0A, '9', 38},        {"0", 0x0B, '0', 39},         {"MINUS", 0x0C, 0xBD, 45},
    {"EQUALS", 0x0D, 0xBB, 46},  {"BACK", 0x0E, 0x08, 42},     {"TAB", 0x0F, 0x09, 43},
    {"Q", 0x10, 'Q', 20},        {"W", 0x11, 'W', 26},         {"E", 0x12, 'E', 8},
    {"R", 0x13, 'R', 21},        {"T", 0x14, 'T', 23},         {"Y", 0x15, 'Y', 28},
    {"U", 0x16, 'U', 24},        {"I", 0x17, 'I', 12},         {"O", 0x18, 'O', 18},
    {"P", 0x19, 'P', 19},        {"LBRACKET", 0x1A, 0xDB, 47}, {"RBRACKET", 0x1B, 0xDD, 48},
    {"RETURN", 0x1C, 0x0D, 40},  {"LCONTROL", 0x1D, 0x11, 224}, {"A", 0x1E, 'A', 4},
    {"S", 0x1F, 'S', 22},        {"D", 0x20, 'D', 7},          {"F", 0x21, 'F', 9},
    {"G", 0x22, 'G', 10},        {"H", 0x23, 'H', 11},         {"J", 0x24, 'J', 13},
    {"K", 0x25, 'K', 14},        {"L", 0x26, 'L', 15},         {"SEMICOLON", 0x27, 0xBA, 51},
    {"APOSTROPHE", 0x28, 0xDE, 52}, {"GRAVE", 0x29, 0xC0, 53}, {"LSHIFT", 0x2A, 0x10, 225},
    {"BACKSLASH", 0x2B, 0xDC, 49}, {"Z", 0x2C, 'Z', 29},       {"X", 0x2D, 'X', 27},
    {"C", 0x2E, 'C', 6},         {"V", 0x2F, 'V', 25},         {"B", 0x30, 'B', 5},
    {"N", 0x31, 'N', 17},        {"M", 0x32, 'M', 16},         {"COMMA", 0x33, 0xBC, 54},
    {"PERIOD", 0x34, 0xBE, 55},  {"SLASH", 0x35, 0xBF, 56},    {"RSHIFT", 0x36, 0x10, 229},
    {"MULTIPLY", 0x37, 0x6A, 85}, {"LMENU", 0x38, 0x12, 226},  {"SPACE", 0x39, 0x20, 44},
    {"CAPITAL", 0x3A, 0x14, 57}, {"F1", 0x3B, 0x70, 58},       {"F2", 0x3C, 0x71, 59},
    {"F3", 0x3D, 0x72, 60},      {"F4", 0x3E, 0x73, 61},       {"F5", 0x3F, 0x74, 62},
    {"F6", 0x40, 0x75, 63},      {"F7", 0x41, 0x76, 64},       {"F8", 0x42, 0x77, 65},
    {"F9", 0x43, 0x78, 66},      {"F10", 0x44, 0x79, 67},      {"NUMLOCK", 0x45, 0x90, 83},
    {"SCROLL", 0x46, 0x91, 71},  {"NUMPAD7", 0x47, 0x67, 95},  {"NUMPAD8", 0x48, 0x68, 96},
    {"NUMPAD9", 0x49, 0x69, 97}, {"SUBTRACT", 0x4A, 0x6D, 86}, {"NUMPAD4", 0x4B, 0x64, 92},
    {"NUMPAD5", 0x4C, 0x65, 93}, {"NUMPAD6", 0x4D, 0x66, 94},  {"ADD", 0x4E, 0x6B, 87},
    {"NUMPAD1", 0x4F, 0x61, 89}, {"NUMPAD2", 0x50, 0x62, 90},  {"NUMPAD3", 0x51, 0x63, 91},
    {"NUMPAD0", 0x52, 0x60, 98}, {"DECIMAL", 0x53, 0x6E, 99},  {"F11", 0x57, 0x7A, 68},
    {"F12", 0x58, 0x7B, 69},     {"NUMPADENTER", 0x9C, 0x0D, 88}, {"RCONTROL", 0x9D, 0x11, 228},
    {"DIVIDE", 0xB5, 0x6F, 84},  {"RMENU", 0xB8, 0x12, 230},   {"HOME", 0xC7, 0x24, 74},
    {"UP", 0xC8, 0x26, 82},      {"PRIOR", 0xC9, 0x21, 75},    {"LEFT", 0xCB, 0x25, 80},
    {"RIGHT", 0xCD, 0x27, 79},   {"END", 0xCF, 0x23, 77},      {"DOWN", 0xD0, 0x28, 81},
    {"NEXT", 0xD1, 0x22, 78},    {"INSERT", 0xD2, 0x2D, 73},   {"DELETE", 0xD3, 0x2E, 76},
};
// clang-format on

}  // namespace

// Case is ignored, so "escape" and "ESCAPE" both give 0x01. Zero can stand for unknown because no
// row has DIK code 0; a new row must keep it that way.
int DikFromName(const char* name) {
    if (!name) return 0;
    for (const KeyInfo& key : kKeys) {
        if (::strcasecmp(key.name, name) == 0) return key.dik;
    }
    return 0;
}

// Several DIK codes share one virtual key: 0x2A and 0x36 both give 0x10, and 0x1C and 0x9C both
// give 0x0D. A search the other way, by virtual key, would be ambiguous.
int VkFromDik(int dik) {
    for (const KeyInfo& key : kKeys) {
        if (key.dik == dik) return key.vk;
    }
    return 0;
}

// The pointer leads into the static table, so it stays valid for the whole run and must not be
// freed. Scancode 40, for example, gives the RETURN row with DIK 0x1C and virtual key 0x0D.
const KeyInfo* KeyFromSdlScancode(int scancode) {
    for (const KeyInfo& key : kKeys) {
        if (key.sdlScancode == scancode) return &key;
    }
    return nullptr;
}

}  // namespace platform
