#include "tools/demodata/avi_writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/demodata/demodata.h"

namespace demodata {
namespace {

class Riff {
  public:
    std::vector<uint8_t> bytes;
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Id(const char* id) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(id[i]));
    }
    void Data(const std::vector<uint8_t>& data) {
        size_t at = bytes.size();
        bytes.resize(at + data.size());
        if (!data.empty()) std::memcpy(bytes.data() + at, data.data(), data.size());
    }
    // Starts a chunk (or a LIST/RIFF with its type); returns where its size goes.
    size_t Begin(const char* id, const char* type = nullptr) {
        Id(id);
        size_t sizeAt = bytes.size();
        U32(0);
        if (type) Id(type);
        return sizeAt;
    }
    void End(size_t sizeAt) {
        uint32_t size = static_cast<uint32_t>(bytes.size() - sizeAt - 4);
        std::memcpy(bytes.data() + sizeAt, &size, 4);
        if (size & 1) bytes.push_back(0);
    }
};

std::string StreamId(size_t index, const char* kind) {
    std::string id = "00" + std::string(kind);
    id[0] = static_cast<char>('0' + index / 10);
    id[1] = static_cast<char>('0' + index % 10);
    return id;
}

int BitsOf(const AviVideo& v) {
    return v.codec == AviVideo::Codec::Rle8 ? 8 : v.codec == AviVideo::Codec::Rgb24 ? 24 : 16;
}

// A video frame as the file stores it.
std::vector<uint8_t> FrameData(const AviVideo& v, const std::vector<uint8_t>& frame) {
    if (v.codec == AviVideo::Codec::Rle8) return EncodeRle8(frame, v.width, v.height);
    const int bytesPerPixel = BitsOf(v) / 8;
    const size_t row = static_cast<size_t>(v.width) * bytesPerPixel;
    const size_t stride = (row + 3) & ~size_t{3};
    std::vector<uint8_t> out(stride * v.height, 0);
    for (int y = 0; y < v.height; ++y) {
        std::memcpy(out.data() + stride * (v.height - 1 - y), frame.data() + row * y, row);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeRle8(const std::vector<uint8_t>& indices, int width, int height) {
    std::vector<uint8_t> out;
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = indices.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[x]);
            x += run;
        }
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);  // end of line, or of the bitmap after the top row
    }
    return out;
}

std::vector<uint8_t> EncodeAvi(const AviStreams& streams) {
    const size_t streamCount = streams.videos.size() + streams.audios.size();
    int frames = 0;
    int fps = 15;
    int width = 0, height = 0;
    for (const AviVideo& v : streams.videos) {
        frames = std::max(frames, static_cast<int>(v.frames.size()));
        fps = v.framesPerSecond;
        width = v.width;
        height = v.height;
    }
    // Audio is cut into one chunk per video frame (or per 1/15 s without video).
    int audioChunks = frames;
    for (const AviAudio& a : streams.audios) {
        int blocks = static_cast<int>(a.sound.bytes.size() / a.sound.BlockAlign());
        int perChunk = std::max(1, a.sound.rate / fps);
        audioChunks = std::max(audioChunks, (blocks + perChunk - 1) / perChunk);
    }

    Riff f;
    size_t riff = f.Begin("RIFF", "AVI ");
    size_t hdrl = f.Begin("LIST", "hdrl");
    size_t avih = f.Begin("avih");
    f.U32(static_cast<uint32_t>(1000000 / fps));
    f.U32(0);
    f.U32(0);
    f.U32(0x10 | 0x100);  // has an index, interleaved
    f.U32(static_cast<uint32_t>(frames));
    f.U32(0);
    f.U32(static_cast<uint32_t>(streamCount));
    f.U32(0);
    f.U32(static_cast<uint32_t>(width));
    f.U32(static_cast<uint32_t>(height));
    for (int i = 0; i < 4; ++i) f.U32(0);
    f.End(avih);
    for (const AviVideo& v : streams.videos) {
        size_t strl = f.Begin("LIST", "strl");
        size_t strh = f.Begin("strh");
        f.Id("vids");
        f.U32(v.codec == AviVideo::Codec::Rle8 ? 1 : 0);
        f.U32(0);
        f.U16(0);
        f.U16(0);
        f.U32(0);
        f.U32(1);
        f.U32(static_cast<uint32_t>(v.framesPerSecond));
        f.U32(0);
        f.U32(static_cast<uint32_t>(v.frames.size()));
        f.U32(0);
        f.U32(0xFFFFFFFFu);
        f.U32(0);
        f.U16(0);
        f.U16(0);
        f.U16(static_cast<uint16_t>(v.width));
        f.U16(static_cast<uint16_t>(v.height));
        f.End(strh);
        size_t strf = f.Begin("strf");
        const int bits = BitsOf(v);
        f.U32(40);
        f.U32(static_cast<uint32_t>(v.width));
        f.U32(static_cast<uint32_t>(v.height));
        f.U16(1);
        f.U16(static_cast<uint16_t>(bits));
        f.U32(v.codec == AviVideo::Codec::Rle8 ? 1 : 0);
        f.U32(static_cast<uint32_t>(((v.width * bits + 31) / 32) * 4 * v.height));
        f.U32(0);
        f.U32(0);
        f.U32(v.codec == AviVideo::Codec::Rle8 ? 256 : 0);
        f.U32(0);
        if (v.codec == AviVideo::Codec::Rle8) {
            for (const auto& c : v.palette) {
                f.bytes.push_back(c[2]);
                f.bytes.push_back(c[1]);
                f.bytes.push_back(c[0]);
                f.bytes.push_back(0);
            }
        }
        f.End(strf);
        f.End(strl);
    }
    for (const AviAudio& a : streams.audios) {
        const PcmSound& s = a.sound;
        size_t strl = f.Begin("LIST", "strl");
        size_t strh = f.Begin("strh");
        f.Id("auds");
        f.U32(0);
        f.U32(0);
        f.U16(0);
        f.U16(0);
        f.U32(0);
        f.U32(static_cast<uint32_t>(s.BlockAlign()));
        f.U32(static_cast<uint32_t>(s.rate * s.BlockAlign()));
        f.U32(0);
        f.U32(static_cast<uint32_t>(s.bytes.size() / s.BlockAlign()));
        f.U32(0);
        f.U32(0xFFFFFFFFu);
        f.U32(static_cast<uint32_t>(s.BlockAlign()));
        for (int i = 0; i < 4; ++i) f.U16(0);
        f.End(strh);
        size_t strf = f.Begin("strf");
        f.U16(a.formatTag);
        f.U16(static_cast<uint16_t>(s.channels));
        f.U32(static_cast<uint32_t>(s.rate));
        f.U32(static_cast<uint32_t>(s.rate * s.BlockAlign()));
        f.U16(static_cast<uint16_t>(s.BlockAlign()));
        f.U16(static_cast<uint16_t>(s.bits));
        f.U16(0);
        f.End(strf);
        f.End(strl);
    }
    f.End(hdrl);

    struct IndexEntry {
        std::string id;
        uint32_t flags, offset, size;
    };
    std::vector<IndexEntry> index;
    size_t movi = f.Begin("LIST", "movi");
    const size_t moviType = movi + 4;  // index offsets count from the "movi" type
    auto chunk = [&](const std::string& id, const std::vector<uint8_t>& data, uint32_t flags) {
        index.push_back({id, flags, static_cast<uint32_t>(f.bytes.size() - moviType),
                         static_cast<uint32_t>(data.size())});
        size_t at = f.Begin(id.c_str());
        f.Data(data);
        f.End(at);
    };
    std::vector<size_t> audioOffset(streams.audios.size(), 0);
    for (int i = 0; i < std::max(frames, audioChunks); ++i) {
        for (size_t v = 0; v < streams.videos.size(); ++v) {
            const AviVideo& video = streams.videos[v];
            if (i >= static_cast<int>(video.frames.size())) continue;
            const bool rle = video.codec == AviVideo::Codec::Rle8;
            chunk(StreamId(v, rle ? "dc" : "db"), FrameData(video, video.frames[i]), 0x10);
        }
        for (size_t a = 0; a < streams.audios.size(); ++a) {
            const PcmSound& s = streams.audios[a].sound;
            size_t perChunk = static_cast<size_t>(std::max(1, s.rate / fps)) * s.BlockAlign();
            size_t at = audioOffset[a];
            if (at >= s.bytes.size()) continue;
            size_t n = std::min(perChunk, s.bytes.size() - at);
            std::vector<uint8_t> part(s.bytes.begin() + static_cast<long>(at),
                                      s.bytes.begin() + static_cast<long>(at + n));
            chunk(StreamId(streams.videos.size() + a, "wb"), part, 0x10);
            audioOffset[a] += n;
        }
    }
    f.End(movi);
    size_t idx1 = f.Begin("idx1");
    for (const IndexEntry& e : index) {
        f.Id(e.id.c_str());
        f.U32(e.flags);
        f.U32(e.offset);
        f.U32(e.size);
    }
    f.End(idx1);
    f.End(riff);
    return f.bytes;
}

void WriteAvi(const std::filesystem::path& path, const AviStreams& streams) {
    WriteFile(path, EncodeAvi(streams));
}

}  // namespace demodata
