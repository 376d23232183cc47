// Test control for DirectPlay: the compound address each InitializeConnection
// of any DirectPlay object was given, whatever its result.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dplay.h"

namespace platform::testing {

struct RecordedAddressElement {
    GUID type;
    std::vector<uint8_t> data;
};

// The elements of the latest address passed to InitializeConnection (empty
// before any, or when it could not be read), then forgets it.
std::vector<RecordedAddressElement> TakeLastConnectionAddress();

}  // namespace platform::testing
