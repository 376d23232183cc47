// One table of the keys the backends know: DirectInput code, virtual-key
// code, SDL scancode and name.
#pragma once

namespace platform {

struct KeyInfo {
    const char* name;
    int dik;
    int vk;
    int sdlScancode;
};

// 0 when unknown.
int DikFromName(const char* name);
int VkFromDik(int dik);
const KeyInfo* KeyFromSdlScancode(int scancode);

}  // namespace platform
