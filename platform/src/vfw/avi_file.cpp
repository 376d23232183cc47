// AVI files and streams on libavformat.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/files.h"
#include "platform/testing.h"
#include "platform/testing_sound.h"
#include "vfw/vfw_internal.h"

// The stream owns its packets and codec parameters. Null entries, which stand for gaps in a video,
// are accepted by av_packet_free.
PlatformAviStream::~PlatformAviStream() {
    for (AVPacket*& packet : frames) av_packet_free(&packet);
    avcodec_parameters_free(&parameters);
}

namespace {

// Streams of sound or picture found after this many are ignored when a file is opened.
constexpr size_t kMaxStreams = 16;

// The stream format record as the file's "strf" chunk held it.
void BuildFormat(PlatformAviStream& s) {
    const AVCodecParameters* p = s.parameters;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = p->width;
        header.biHeight = p->height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(p->bits_per_coded_sample);
        header.biCompression = p->codec_tag;
        const bool sane = p->width >= 0 && p->width <= 65535 && std::abs(p->height) <= 65535;
        // Rows are padded to a multiple of four bytes: 101 pixels of 24 bits need 303 bytes and
        // take 304. Height may be negative, so its absolute value counts; dimensions out of range
        // give 0 instead of a wild product.
        int64_t image =
            sane ? (int64_t{p->width} * header.biBitCount + 31) / 32 * 4 * std::abs(int64_t{p->height}) : 0;
        header.biSizeImage = static_cast<DWORD>(std::clamp<int64_t>(image, 0, 0xFFFFFFFF));
        s.format.resize(sizeof header);
        std::memcpy(s.format.data(), &header, sizeof header);
    } else {
        WAVEFORMATEX wave{};
        wave.wFormatTag = static_cast<WORD>(p->codec_tag);
        wave.nChannels = static_cast<WORD>(p->ch_layout.nb_channels);
        wave.nSamplesPerSec = static_cast<DWORD>(p->sample_rate);
        wave.nBlockAlign = static_cast<WORD>(p->block_align);
        wave.wBitsPerSample = static_cast<WORD>(p->bits_per_coded_sample);
        wave.nAvgBytesPerSec = static_cast<DWORD>(p->bit_rate / 8);
        // For plain PCM the rate follows exactly from the other fields, so it replaces the one
        // derived from the bit rate: 22050 samples of 4 bytes make 88200 bytes a second.
        if (wave.wFormatTag == WAVE_FORMAT_PCM) wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
        wave.cbSize = static_cast<WORD>(std::min(p->extradata_size, 0xFFFF));
        s.format.resize(sizeof wave);
        std::memcpy(s.format.data(), &wave, sizeof wave);
    }
    // Codec data follows the fixed header directly, so the format's size varies from stream to
    // stream.
    if (p->extradata && p->extradata_size > 0)
        s.format.insert(s.format.end(), p->extradata, p->extradata + p->extradata_size);
}

// Needs the stream's packets to have been read already, because the lengths are counted from the
// stored frames and sound bytes. For both kinds dwRate divided by dwScale is the number of samples
// a second, which the time conversions below rely on.
void FillInfo(PlatformAviStream& s, const AVStream* st, DWORD maxPacket) {
    const AVCodecParameters* p = s.parameters;
    AVISTREAMINFOA& info = s.info;
    bool video = p->codec_type == AVMEDIA_TYPE_VIDEO;
    info.fccType = video ? streamtypeVIDEO : streamtypeAUDIO;
    info.fccHandler = p->codec_tag;
    info.dwSuggestedBufferSize = maxPacket;
    info.dwQuality = 0xFFFFFFFFu;
    if (video) {
        info.dwScale = static_cast<DWORD>(std::max(st->time_base.num, 1));
        info.dwRate = static_cast<DWORD>(std::max(st->time_base.den, 1));
        info.dwLength = static_cast<DWORD>(s.frames.size());
        info.rcFrame = RECT{0, 0, p->width, p->height};
    } else {
        // Kept at 1 or more, since it divides here and again in AVIStreamRead.
        DWORD block = static_cast<DWORD>(std::max(p->block_align, 1));
        info.dwScale = block;
        info.dwRate = static_cast<DWORD>(p->sample_rate) * block;
        info.dwSampleSize = block;
        // An incomplete block at the end is not counted: 10 bytes in blocks of 4 make 2 samples.
        info.dwLength = static_cast<DWORD>(s.audio.size() / block);
    }
}

// Reads the file to its end, joining sound packets into one run of bytes and filing video packets
// by frame number. What was gathered before an error stays in the streams, and the caller decides
// whether it is of use.
int ReadAll(AVFormatContext* context, std::vector<PlatformAviStream*>& byIndex,
            std::vector<DWORD>& maxPacket) {
    AVPacket* packet = av_packet_alloc();
    if (!packet) return AVERROR(ENOMEM);
    // The lowest frame number still free in a stream, which equals the length of its frame list.
    std::vector<int64_t> nextFrame(byIndex.size(), 0);
    int result = 0;
    while ((result = av_read_frame(context, packet)) >= 0) {
        size_t index = static_cast<size_t>(packet->stream_index);
        PlatformAviStream* s = index < byIndex.size() ? byIndex[index] : nullptr;
        if (s) {
            maxPacket[index] = std::max<DWORD>(maxPacket[index], static_cast<DWORD>(packet->size));
            if (s->parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
                s->audio.insert(s->audio.end(), packet->data, packet->data + packet->size);
            } else {
                // Frame numbers from the packet's time stamp; gaps repeat the previous frame.
                int64_t frame = packet->pts != AV_NOPTS_VALUE ? packet->pts : nextFrame[index];
                // A repeated, backward or negative time stamp moves up to the next free number, so
                // no stored packet is overwritten and the list never shrinks. Stamps 0, 3, 3 fill
                // frames 0, 3 and 4, leaving 1 and 2 null.
                if (frame < nextFrame[index]) frame = nextFrame[index];
                // Bounds the frame list, which a single large time stamp would otherwise stretch.
                // The packet is released here because continue skips the release at the end of the
                // loop.
                if (frame > 1000000) {
                    av_packet_unref(packet);
                    continue;
                }
                s->frames.resize(static_cast<size_t>(frame) + 1, nullptr);
                // The clone has its own reference to the data, so releasing the packet for the
                // next read leaves the stored frame intact.
                s->frames[static_cast<size_t>(frame)] = av_packet_clone(packet);
                nextFrame[index] = frame + 1;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return result == AVERROR_EOF ? 0 : result;
}

}  // namespace

void AVIFileInit() {}
void AVIFileExit() {}

HRESULT AVIFileOpenA(PAVIFILE* out, LPCSTR path, UINT mode, void*) {
    if (!out || !path) return AVIERR_BADPARAM;
    *out = nullptr;
    if (mode != OF_READ) return AVIERR_UNSUPPORTED;
    if (platform::testing::Armed(platform::testing::kAviOpen)) return AVIERR_FILEOPEN;
    av_log_set_level(AV_LOG_QUIET);
    std::string host = platform::ResolvePath(path);
    const AVInputFormat* avi = av_find_input_format("avi");
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, host.c_str(), avi, nullptr) < 0) return AVIERR_FILEOPEN;
    auto* file = new PlatformAviFile;
    // Maps libavformat's stream numbers to ours; null marks a stream that is skipped, whose
    // packets ReadAll then drops.
    std::vector<PlatformAviStream*> byIndex(context->nb_streams, nullptr);
    for (unsigned i = 0; i < context->nb_streams && file->streams.size() < kMaxStreams; ++i) {
        const AVCodecParameters* p = context->streams[i]->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_VIDEO && p->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        auto* s = new PlatformAviStream;
        s->file = file;
        s->parameters = avcodec_parameters_alloc();
        avcodec_parameters_copy(s->parameters, p);
        file->streams.push_back(s);
        byIndex[i] = s;
    }
    std::vector<DWORD> maxPacket(byIndex.size(), 0);
    int result = ReadAll(context, byIndex, maxPacket);
    // Runs after the packets are read and before the context is closed, because FillInfo takes the
    // time base from the context's own stream.
    for (unsigned i = 0; i < byIndex.size(); ++i) {
        if (!byIndex[i]) continue;
        BuildFormat(*byIndex[i]);
        FillInfo(*byIndex[i], context->streams[i], maxPacket[i]);
    }
    avformat_close_input(&context);
    // Invalid data met on the way is tolerated, and the file opens with whatever was read before
    // it; other read errors discard everything.
    if (result < 0 && result != AVERROR_INVALIDDATA) {
        AVIFileRelease(file);
        return AVIERR_FILEREAD;
    }
    *out = file;
    return AVIERR_OK;
}

ULONG AVIFileAddRef(PAVIFILE file) {
    return file ? ++file->refs : 0;
}

ULONG AVIFileRelease(PAVIFILE file) {
    if (!file) return 0;
    if (--file->refs > 0) return file->refs;
    // A stream still held by its reader outlives the file.
    for (PlatformAviStream* s : file->streams) {
        // Clearing the link tells a later AVIStreamRelease that there is no list to leave, so it
        // does not reach into the deleted file.
        s->file = nullptr;
        if (--s->refs == 0) delete s;
    }
    delete file;
    return 0;
}

HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* out, DWORD type, LONG index) {
    if (!file || !out || index < 0) return AVIERR_BADPARAM;
    *out = nullptr;
    // The index counts matching streams, and type 0 matches all of them. With one video and then
    // two sound streams, sound index 1 gives the third stream. The caller receives a reference of
    // its own to release.
    LONG seen = 0;
    for (PlatformAviStream* s : file->streams) {
        if (type != 0 && s->info.fccType != type) continue;
        if (seen++ == index) {
            ++s->refs;
            *out = s;
            return AVIERR_OK;
        }
    }
    return AVIERR_NODATA;
}

ULONG AVIStreamAddRef(PAVISTREAM stream) {
    return stream ? ++stream->refs : 0;
}

ULONG AVIStreamRelease(PAVISTREAM stream) {
    if (!stream) return 0;
    ULONG left = --stream->refs;
    if (left == 0) {
        // If the last reference goes while the file is still open, the stream leaves the file's
        // list first; otherwise AVIFileRelease would use a deleted stream.
        if (stream->file) {
            auto& list = stream->file->streams;
            list.erase(std::remove(list.begin(), list.end(), stream), list.end());
        }
        delete stream;
    }
    return left;
}

HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size) {
    if (!stream || !info || size < 0) return AVIERR_BADPARAM;
    // A smaller size gets the leading part of the record and still succeeds.
    std::memcpy(info, &stream->info, std::min<size_t>(static_cast<size_t>(size), sizeof stream->info));
    return AVIERR_OK;
}

HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG, LPVOID format, LONG* size) {
    if (!stream || !size) return AVIERR_BADPARAM;
    LONG needed = static_cast<LONG>(stream->format.size());
    // Without a buffer this is a question about the size needed.
    if (!format) {
        *size = needed;
        return AVIERR_OK;
    }
    if (*size < 0) return AVIERR_BADPARAM;
    // A short buffer is filled as far as it goes, and the size then reports the bytes copied, not
    // the bytes needed.
    LONG copied = std::min(*size, needed);
    std::memcpy(format, stream->format.data(), static_cast<size_t>(copied));
    *size = copied;
    return copied < needed ? AVIERR_BUFFERTOOSMALL : AVIERR_OK;
}

LONG AVIStreamLength(PAVISTREAM stream) {
    return stream ? static_cast<LONG>(stream->info.dwLength) : -1;
}

HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bufferSize,
                      LONG* bytes, LONG* samplesRead) {
    if (bytes) *bytes = 0;
    if (samplesRead) *samplesRead = 0;
    if (!stream || start < 0 || samples < 0 || bufferSize < 0) return AVIERR_BADPARAM;
    if (stream->info.fccType == streamtypeAUDIO) {
        size_t block = stream->info.dwSampleSize;
        size_t total = stream->audio.size() / block;
        // Starting exactly at the end is allowed and yields zero samples with success; starting
        // beyond it is an error.
        if (static_cast<size_t>(start) > total) return AVIERR_BADPARAM;
        size_t count = std::min<size_t>(static_cast<size_t>(samples), total - static_cast<size_t>(start));
        // Whole samples only: a buffer of 10 bytes holds 2 blocks of 4. With no buffer the count
        // tells what could be read.
        if (buffer) count = std::min(count, static_cast<size_t>(bufferSize) / block);
        if (buffer && count > 0)
            std::memcpy(buffer, stream->audio.data() + static_cast<size_t>(start) * block, count * block);
        if (bytes) *bytes = static_cast<LONG>(count * block);
        if (samplesRead) *samplesRead = static_cast<LONG>(count);
        return AVIERR_OK;
    }
    // Video: the raw data of one frame.
    if (static_cast<size_t>(start) >= stream->frames.size()) return AVIERR_BADPARAM;
    const AVPacket* packet = stream->frames[static_cast<size_t>(start)];
    // A gap reads as one frame of zero bytes, which leaves the previous picture standing.
    LONG size = packet ? packet->size : 0;
    if (buffer) {
        // Frames are not split: one that does not fit copies nothing, and the counts stay at zero.
        if (size > bufferSize) return AVIERR_BUFFERTOOSMALL;
        if (size > 0) std::memcpy(buffer, packet->data, static_cast<size_t>(size));
    }
    if (bytes) *bytes = size;
    if (samplesRead) *samplesRead = 1;
    return AVIERR_OK;
}

// Times round up and samples down, so that a sample's time maps back to it.
LONG AVIStreamTimeToSample(PAVISTREAM stream, LONG ms) {
    if (!stream || stream->info.dwRate == 0) return -1;
    int64_t value = static_cast<int64_t>(ms) * stream->info.dwRate;
    int64_t unit = static_cast<int64_t>(stream->info.dwScale) * 1000;
    // Rounds towards minus infinity, also for negative times. At 25 frames a second 39 ms is
    // sample 0, 40 ms is sample 1 and -1 ms is sample -1.
    int64_t sample = value >= 0 ? value / unit : -((-value + unit - 1) / unit);
    return static_cast<LONG>(std::clamp<int64_t>(sample, INT32_MIN, INT32_MAX));
}

LONG AVIStreamSampleToTime(PAVISTREAM stream, LONG sample) {
    if (!stream || stream->info.dwRate == 0) return -1;
    int64_t value = static_cast<int64_t>(sample) * stream->info.dwScale * 1000;
    int64_t rate = stream->info.dwRate;
    // Rounds up: at 30 frames a second sample 1 is 34 ms, which converts back to 1, while 33 ms
    // would give 0. For negative values plain division already rounds upwards.
    int64_t ms = value >= 0 ? (value + rate - 1) / rate : -((-value) / rate);
    return static_cast<LONG>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}
