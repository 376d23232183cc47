// What a network peer can send: the peer message decoder, the serial frame
// reader fed in pieces, and the compound-address reader, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dplay/address.h"
#include "dplay/serial_frames.h"
#include "dplay/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dplay::Message message;
    if (dplay::Decode(data, size, message)) {
        // What decodes encodes to bytes that decode to the same message
        // (names may come out shorter: they end at their first NUL).
        std::vector<uint8_t> again = dplay::Encode(message);
        dplay::Message second;
        if (!dplay::Decode(again.data(), again.size(), second) || dplay::Encode(second) != again ||
            again.size() > size)
            __builtin_trap();
    }
    dplay::FrameReader reader;
    std::vector<uint8_t> payload;
    for (size_t at = 0; at < size; at += 61) {
        reader.Append(data + at, size - at < 61 ? size - at : 61);
        while (reader.Next(payload)) dplay::Decode(payload.data(), payload.size(), message);
        if (reader.Buffered() > 2 * (dplay::kMaxFramePayload + 8) + 61) __builtin_trap();
    }
    std::vector<dplay::AddressElement> elements;
    dplay::ParseAddress(data, size, elements);
    return 0;
}
