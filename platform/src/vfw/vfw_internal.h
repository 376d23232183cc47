// An AVI file as libavformat reads it: at open every packet is demuxed once;
// video packets are kept for decoding by frame number, audio bytes are kept
// whole so reads at any sample are exact.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <vector>

#include "platform/vfw.h"

struct PlatformAviFile {
    ULONG refs = 1;
    std::vector<PlatformAviStream*> streams;
};

struct PlatformAviStream {
    ULONG refs = 1;
    PlatformAviFile* file = nullptr;  // kept alive while the stream lives
    AVISTREAMINFOA info{};
    std::vector<uint8_t> format;  // BITMAPINFOHEADER or WAVEFORMATEX, then their extra bytes
    AVCodecParameters* parameters = nullptr;
    // Video: one packet per frame number (null where the file repeats the frame).
    std::vector<AVPacket*> frames;
    // Audio: the stream's bytes.
    std::vector<uint8_t> audio;

    ~PlatformAviStream();
};

namespace platform::vfw {
// Largest frame the reader decodes: bounds the memory a file can ask for.
constexpr int kMaxFrameSide = 4096;
}  // namespace platform::vfw
