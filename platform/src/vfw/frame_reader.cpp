// The frame reader: decodes a video stream's frames with libavcodec and
// converts them with libswscale into the DIB format asked for.
extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "platform/testing.h"
#include "platform/testing_sound.h"
#include "vfw/vfw_internal.h"

// One open reader. AVIStreamGetFrameOpen fixes the target format, the sizes and the buffer;
// AVIStreamGetFrame then refills the same `dib` on each call, so a pointer it returned shows the
// newest frame and dies with the reader.
struct PlatformGetFrame {
    PlatformAviStream* stream = nullptr;  // holds a reference
    AVCodecContext* codec = nullptr;
    AVFrame* decoded = nullptr;
    SwsContext* scaler = nullptr;
    AVPixelFormat target = AV_PIX_FMT_NONE;
    int width = 0;
    int height = 0;
    int stride = 0;            // DIB row bytes, padded to 4
    std::vector<uint8_t> dib;  // header (headerSize bytes), then the rows
    size_t headerSize = 0;
    LONG decodedFrame = -1;  // frame in `decoded`
    // Set when the decoder delivers a picture, cleared by a flush or a failed decode.
    // `decodedFrame` means something only while this is true.
    bool haveFrame = false;

    // Also runs on a reader that AVIStreamGetFrameOpen abandons half-built, so members may still
    // be null here; the FFmpeg free functions accept that.
    ~PlatformGetFrame() {
        sws_freeContext(scaler);
        av_frame_free(&decoded);
        avcodec_free_context(&codec);
        AVIStreamRelease(stream);
    }
};

namespace {

// Picks the libswscale format that matches the wanted DIB header. No header means 24-bit, and
// AV_PIX_FMT_NONE makes the open fail.
AVPixelFormat TargetFormat(const BITMAPINFOHEADER* wanted) {
    if (!wanted) return AV_PIX_FMT_BGR24;
    if (wanted->biBitCount == 24 && wanted->biCompression == BI_RGB) return AV_PIX_FMT_BGR24;
    if (wanted->biBitCount == 32 && wanted->biCompression == BI_RGB) return AV_PIX_FMT_BGR0;
    if (wanted->biBitCount != 16) return AV_PIX_FMT_NONE;
    if (wanted->biCompression == BI_RGB) return AV_PIX_FMT_RGB555LE;
    // The size must be checked before the cast below, because the masks lie beyond the end of a
    // plain BITMAPINFOHEADER.
    if (wanted->biCompression != BI_BITFIELDS || wanted->biSize < sizeof(BITMAPV4HEADER)) {
        // Masks follow a 40-byte header; the game always passes a V4 header.
        return AV_PIX_FMT_NONE;
    }
    const auto* v4 = reinterpret_cast<const BITMAPV4HEADER*>(wanted);
    // Five bits of red, six of green and five of blue; the next test has five of each.
    if (v4->bV4RedMask == 0xF800 && v4->bV4GreenMask == 0x07E0 && v4->bV4BlueMask == 0x001F)
        return AV_PIX_FMT_RGB565LE;
    if (v4->bV4RedMask == 0x7C00 && v4->bV4GreenMask == 0x03E0 && v4->bV4BlueMask == 0x001F)
        return AV_PIX_FMT_RGB555LE;
    return AV_PIX_FMT_NONE;
}

// Decodes one packet into reader->decoded; a packet that gives no picture
// keeps the previous one (codecs that drop or repeat frames).
bool DecodePacket(PGETFRAME reader, const AVPacket* packet) {
    // A null or empty packet repeats the frame before it, which works only if there is a picture
    // to repeat.
    if (!packet || packet->size == 0) return reader->haveFrame;
    if (avcodec_send_packet(reader->codec, packet) < 0) return false;
    int result = avcodec_receive_frame(reader->codec, reader->decoded);
    if (result == 0) {
        reader->haveFrame = true;
        return true;
    }
    return result == AVERROR(EAGAIN) && reader->haveFrame;
}

// Null entries (repeated frames) are not keys, so the backward search in DecodeTo walks past them.
bool IsKey(const AVPacket* packet) {
    return packet && (packet->flags & AV_PKT_FLAG_KEY);
}

// Brings `decoded` to the given frame, with as little decoding as the key frames allow. With keys
// at 0 and 10 and frame 11 decoded, a request for 14 decodes 12 to 14, while a request for 5
// flushes and decodes 0 to 5. The caller must have checked that position is within `frames`.
bool DecodeTo(PGETFRAME reader, LONG position) {
    const auto& frames = reader->stream->frames;
    if (position == reader->decodedFrame && reader->haveFrame) return true;
    // Start at the nearest key frame at or before the frame, unless the
    // frames since the last decoded one lead there without one.
    LONG start = position;
    while (start > 0 && !IsKey(frames[static_cast<size_t>(start)])) --start;
    // The `- 1` admits the frame just before the key frame: with 9 decoded and a key at 10,
    // decoding simply runs on without a flush.
    if (reader->haveFrame && reader->decodedFrame >= start - 1 && reader->decodedFrame < position) {
        start = reader->decodedFrame + 1;
    } else {
        // After a jump the decoder still holds reference pictures from the old place, which would
        // spoil the new frames. Clearing haveFrame keeps the old picture from passing as the new
        // one.
        avcodec_flush_buffers(reader->codec);
        reader->haveFrame = false;
    }
    for (LONG i = start; i <= position; ++i) {
        if (!DecodePacket(reader, frames[static_cast<size_t>(i)])) {
            // Forgetting the position makes the next request flush and start from a key frame
            // again, instead of building on a broken state.
            reader->decodedFrame = -1;
            reader->haveFrame = false;
            return false;
        }
        reader->decodedFrame = i;
    }
    return reader->haveFrame;
}

}  // namespace

// Checks the request, opens a decoder and lays out the DIB; no frame is decoded yet. Returns null
// on each refusal. The reader takes its own reference to the stream and must be ended with
// AVIStreamGetFrameClose.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted) {
    if (!stream || stream->info.fccType != streamtypeVIDEO) return nullptr;
    const AVCodecParameters* p = stream->parameters;
    // Checked before anything is allocated. At the limit a 32-bit frame takes 4096 * 4 * 4096
    // bytes, or 64 MiB, so the int stride cannot overflow.
    if (p->width <= 0 || p->height <= 0 || p->width > platform::vfw::kMaxFrameSide ||
        p->height > platform::vfw::kMaxFrameSide)
        return nullptr;
    AVPixelFormat target = TargetFormat(wanted);
    if (target == AV_PIX_FMT_NONE) return nullptr;
    // The reader does not scale, so the sizes must match. Only the magnitude of the height is
    // compared; the header written below has a positive height, meaning bottom-up rows.
    if (wanted && (wanted->biWidth != p->width || std::abs(wanted->biHeight) != p->height)) return nullptr;
    const AVCodec* decoder = avcodec_find_decoder(p->codec_id);
    if (!decoder) return nullptr;
    auto* reader = new PlatformGetFrame;
    // Taken before the first early exit, as the destructor releases the stream on those paths too.
    AVIStreamAddRef(stream);
    reader->stream = stream;
    reader->codec = avcodec_alloc_context3(decoder);
    reader->decoded = av_frame_alloc();
    if (!reader->codec || !reader->decoded || avcodec_parameters_to_context(reader->codec, p) < 0) {
        delete reader;
        return nullptr;
    }
    // Must be set before avcodec_open2. Frame threading would delay the output by some frames, but
    // DecodePacket looks for the picture right after sending its packet.
    reader->codec->thread_count = 1;
    if (avcodec_open2(reader->codec, decoder, nullptr) < 0) {
        delete reader;
        return nullptr;
    }
    reader->target = target;
    reader->width = p->width;
    reader->height = p->height;
    // The padded count is needed: RGB555 uses 15 bits and BGR0 uses 24, but they occupy 16 and 32.
    int bytesPerPixel = av_get_padded_bits_per_pixel(av_pix_fmt_desc_get(target)) / 8;
    // Rounds up to a multiple of 4: a 24-bit row of 5 pixels has 15 bytes and gets a stride of 16.
    reader->stride = (reader->width * bytesPerPixel + 3) & ~3;
    reader->headerSize =
        wanted ? std::max<size_t>(wanted->biSize, sizeof(BITMAPINFOHEADER)) : sizeof(BITMAPINFOHEADER);
    reader->dib.assign(reader->headerSize + static_cast<size_t>(reader->stride) * reader->height, 0);
    BITMAPINFOHEADER header{};
    // The whole wanted header is copied first so that the colour masks of a V4 header survive;
    // only the leading BITMAPINFOHEADER part is then rewritten with the real sizes.
    if (wanted) std::memcpy(reader->dib.data(), wanted, reader->headerSize);
    std::memcpy(&header, reader->dib.data(), sizeof header);
    header.biSize = static_cast<DWORD>(reader->headerSize);
    header.biWidth = reader->width;
    header.biHeight = reader->height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bytesPerPixel * 8);
    if (!wanted) header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(reader->stride) * static_cast<DWORD>(reader->height);
    std::memcpy(reader->dib.data(), &header, sizeof header);
    return reader;
}

namespace {

// Palettised frames (run-length and 8-bit video) go through a lookup table:
// exact colours, no dithering, and faster than the general converter.
bool ConvertPalettised(PGETFRAME reader, const AVFrame* frame, uint8_t* bottomRow) {
    const auto* palette = reinterpret_cast<const uint32_t*>(frame->data[1]);  // 0xAARRGGBB
    if (!palette) return false;
    const int bytes = av_get_padded_bits_per_pixel(av_pix_fmt_desc_get(reader->target)) / 8;
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) {
        uint32_t c = palette[i];
        uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // Packs each palette colour once, so a pixel costs only a lookup. For 0xFF8040, RGB565
        // gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
        switch (reader->target) {
            case AV_PIX_FMT_RGB565LE:
                table[i] = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
                break;
            case AV_PIX_FMT_RGB555LE:
                table[i] = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                break;
            default:
                table[i] = b | (g << 8) | (r << 16);
                break;
        }
    }
    for (int y = 0; y < reader->height; ++y) {
        const uint8_t* in = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        // The picture's top row goes to the last row of the buffer, and each further row lies one
        // stride lower in memory.
        uint8_t* out = bottomRow - static_cast<ptrdiff_t>(y) * reader->stride;
        if (bytes == 2) {
            auto* words = reinterpret_cast<uint16_t*>(out);
            int x = 0;
            // Runs of one colour (backgrounds, run-length art) are filled eight at a time.
            for (; x + 8 <= reader->width; x += 8) {
                uint64_t eight;
                std::memcpy(&eight, in + x, 8);
                // The multiplication copies the low byte into all eight places, so equality means
                // eight equal indices: 0x07 becomes 0x0707070707070707.
                if (eight == (eight & 0xFF) * 0x0101010101010101ull) {
                    const auto c = static_cast<uint16_t>(table[in[x]]);
                    for (int k = 0; k < 8; ++k) words[x + k] = c;
                } else {
                    for (int k = 0; k < 8; ++k) words[x + k] = static_cast<uint16_t>(table[in[x + k]]);
                }
            }
            // The up to seven pixels left over: a width of 20 takes two blocks of eight, then four
            // here.
            for (; x < reader->width; ++x) words[x] = static_cast<uint16_t>(table[in[x]]);
        } else {
            // Copies exactly three or four bytes per pixel; a four-byte store in 24-bit rows would
            // run over the next pixel.
            for (int x = 0; x < reader->width; ++x)
                std::memcpy(out + x * bytes, &table[in[x]], static_cast<size_t>(bytes));
        }
    }
    return true;
}

}  // namespace

// Returns a packed DIB, header then rows, that the reader owns. Null means a bad position or a
// failed decode or conversion.
LPVOID AVIStreamGetFrame(PGETFRAME reader, LONG position) {
    if (!reader || position < 0 || static_cast<size_t>(position) >= reader->stream->frames.size())
        return nullptr;
    if (platform::testing::Armed(platform::testing::kAviFrame)) return nullptr;
    if (!DecodeTo(reader, position)) return nullptr;
    AVFrame* frame = reader->decoded;
    // The buffer was sized at open, so a picture whose size changes in mid-stream would not fit
    // it.
    if (frame->width != reader->width || frame->height != reader->height) return nullptr;
    // DIB rows run bottom-up: write from the last row upwards.
    uint8_t* bottom =
        reader->dib.data() + reader->headerSize + static_cast<size_t>(reader->stride) * (reader->height - 1);
    if (frame->format == AV_PIX_FMT_PAL8)
        return ConvertPalettised(reader, frame, bottom) ? reader->dib.data() : nullptr;
    // Reuses the context while the parameters stay the same, else frees it and returns another, so
    // the result must replace the stored pointer.
    reader->scaler = sws_getCachedContext(
        reader->scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), reader->width,
        reader->height, reader->target, SWS_POINT, nullptr, nullptr, nullptr);
    if (!reader->scaler) return nullptr;
    uint8_t* planes[4] = {bottom, nullptr, nullptr, nullptr};
    // A negative stride makes libswscale write upwards from the bottom row, which flips the
    // picture without a second pass.
    int strides[4] = {-reader->stride, 0, 0, 0};
    if (sws_scale(reader->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) !=
        reader->height)
        return nullptr;
    return reader->dib.data();
}

HRESULT AVIStreamGetFrameClose(PGETFRAME reader) {
    if (!reader) return AVIERR_BADHANDLE;
    delete reader;
    return AVIERR_OK;
}
