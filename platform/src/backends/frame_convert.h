// Converting a presented frame to 8-bit RGB, shared by the backends.
#pragma once

#include <cstdint>
#include <vector>

#include "core/backend.h"

namespace platform {

// width x height x 3 bytes, top row first.
std::vector<uint8_t> FrameToRgb(const FrameView& frame);
// The same as 0xFFRRGGBB words into out, which keeps its storage between frames.
void FrameToArgb(const FrameView& frame, std::vector<uint32_t>& out);

}  // namespace platform
