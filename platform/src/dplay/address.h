// Compound addresses: a 32-bit total size, then the elements one after the
// other, each a 16-byte data type, a 32-bit size and the data. The
// service-provider element comes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dplay.h"

namespace dplay {

struct AddressElement {
    GUID type{};
    std::vector<uint8_t> data;
};

std::vector<uint8_t> BuildAddress(const DPCOMPOUNDADDRESSELEMENT* elements, DWORD count);
// False when the bytes are not a whole list of elements.
bool ParseAddress(const void* address, size_t size, std::vector<AddressElement>& out);
// The total size an address states for itself (0 when there is none).
size_t AddressSize(const void* address);

}  // namespace dplay
