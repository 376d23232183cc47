#pragma once

#include <string>

#include "core/backend.h"

namespace platform {

// Writes the frame as an 8-bit RGB PNG; false on any error.
bool WritePng(const std::string& path, const FrameView& frame);

}  // namespace platform
