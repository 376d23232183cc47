// Settings of the DirectPlay stand-in, from the environment.
#include <cstdlib>
#include <string>

#include "transport.h"

namespace dplay {
namespace {

// Takes the text only if all of it is a decimal number from 1 to max. Otherwise out keeps its
// value, and so the caller's default stands; a number too big for strtoul comes back as ULONG_MAX
// and fails the max check.
bool ReadNumber(const char* name, unsigned long max, unsigned long& out) {
    const char* text = std::getenv(name);
    if (!text || !*text) return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (*end || value == 0 || value > max) return false;
    out = value;
    return true;
}

}  // namespace

NetSettings ReadNetSettings() {
    NetSettings settings;
    if (const char* broadcast = std::getenv("TIDEWAKE_NET_BROADCAST"); broadcast && *broadcast)
        settings.broadcast = broadcast;
    unsigned long value = 0;
    if (ReadNumber("TIDEWAKE_NET_PORT", 65535, value)) settings.port = static_cast<uint16_t>(value);
    if (ReadNumber("TIDEWAKE_NET_TIMEOUT_MS", 600000, value))
        settings.timeoutMs = static_cast<uint32_t>(value);
    // A setting of 50 passes ReadNumber but ends up as 200 here.
    if (settings.timeoutMs < 200) settings.timeoutMs = 200;
    return settings;
}

std::string SerialDevicePath(uint32_t comPort) {
    std::string name = "TIDEWAKE_SERIAL_PORT" + std::to_string(comPort);
    if (const char* path = std::getenv(name.c_str()); path && *path) return path;
    // COM ports count from 1 and ttyS devices from 0: port 3 gives /dev/ttyS2, while port 0 shares
    // /dev/ttyS0 with port 1.
    return "/dev/ttyS" + std::to_string(comPort == 0 ? 0 : comPort - 1);
}

}  // namespace dplay
