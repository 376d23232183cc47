/*
 * Packs address elements into one block of bytes and takes such a block apart again. BuildAddress
 * trusts its input, while ParseAddress checks each length against the bytes left before reading.
 */
#include "address.h"

#include <cstring>

namespace dplay {

// The GUID and the 32-bit length, 20 bytes in all. A lone provider element makes an address of 4 +
// 20 + 16 = 40 bytes.
constexpr size_t kElementHeader = sizeof(GUID) + 4;

std::vector<uint8_t> BuildAddress(const DPCOMPOUNDADDRESSELEMENT* elements, DWORD count) {
    // Four bytes are kept free for the total, which is known only after the loop.
    std::vector<uint8_t> out(4);
    for (DWORD i = 0; i < count; ++i) {
        const auto& e = elements[i];
        size_t at = out.size();
        out.resize(at + kElementHeader + e.dwDataSize);
        std::memcpy(out.data() + at, &e.guidDataType, sizeof(GUID));
        std::memcpy(out.data() + at + sizeof(GUID), &e.dwDataSize, 4);
        if (e.dwDataSize) std::memcpy(out.data() + at + kElementHeader, e.lpData, e.dwDataSize);
    }
    uint32_t total = static_cast<uint32_t>(out.size());
    std::memcpy(out.data(), &total, 4);
    return out;
}

// Reads four bytes unchecked, so a pointer that is not null must have that many behind it.
size_t AddressSize(const void* address) {
    if (!address) return 0;
    uint32_t total;
    std::memcpy(&total, address, 4);
    return total;
}

// On failure out keeps the elements read before the bad one. A block of only the four size bytes
// succeeds with an empty list, so callers that need an element must check for it.
bool ParseAddress(const void* address, size_t size, std::vector<AddressElement>& out) {
    out.clear();
    if (!address) return false;
    auto* bytes = static_cast<const uint8_t*>(address);
    if (size < 4 || AddressSize(address) != size) return false;
    size_t at = 4;
    while (at < size) {
        if (size - at < kElementHeader) return false;
        AddressElement e;
        uint32_t length;
        std::memcpy(&e.type, bytes + at, sizeof(GUID));
        std::memcpy(&length, bytes + at + sizeof(GUID), 4);
        at += kElementHeader;
        // Comparing with the bytes left, not adding length to at, keeps a huge length from
        // wrapping round.
        if (size - at < length) return false;
        e.data.assign(bytes + at, bytes + at + length);
        at += length;
        out.push_back(std::move(e));
    }
    return true;
}

}  // namespace dplay
