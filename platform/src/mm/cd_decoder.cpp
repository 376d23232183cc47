/*
 * Decodes one audio file through FFmpeg into interleaved 16-bit stereo at kDiscRate, and measures
 * how long a track plays. Open builds the chain of demuxer, decoder and resampler; Read copies out
 * of a pending buffer and has Refill decode the next frame whenever that buffer is used up. Read
 * is meant to follow a successful Open. A failed Open may leave part of the chain allocated, which
 * the next Open or the destructor releases through Close.
 */
#include "mm/cd_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::cd {
namespace {

// A decoded frame larger than this is taken for a broken file.
constexpr int kMaxFrameSamples = 1 << 20;
constexpr int kMaxChannels = 64;
// The highest sample rate a track may have.
constexpr int kMaxSampleRate = 384000;
// Passed to FFmpeg as its format whitelist, so probing a file can settle only on these demuxers.
constexpr char kAudioFormats[] = "wav,w64,flac,ogg,mp3,aiff,mov,matroska";

}  // namespace

// Returns 0 for a file that cannot be opened or yields no sound. Both results are capped to fit 32
// bits.
uint32_t ProbeLengthMs(const std::string& path) {
    TrackDecoder decoder;
    if (!decoder.Open(path, 0)) return 0;
    // A track must give sound; its length is the one it declares, or else
    // what decoding it to the end counts.
    std::vector<int16_t> block(4096 * 2);
    uint64_t frames = decoder.Read(block.data(), 4096);
    if (frames == 0) return 0;
    const int64_t declared = decoder.DeclaredLengthMs();
    if (declared > 0) return static_cast<uint32_t>(std::min<int64_t>(declared, UINT32_MAX));
    for (;;) {
        size_t got = decoder.Read(block.data(), 4096);
        frames += got;
        // Read gives less than it was asked for only when the track has ended, so a short block is
        // the last.
        if (got < 4096) break;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(frames * 1000 / kDiscRate, UINT32_MAX));
}

// The stream's own duration comes first, in its time base: 441000 units of 1/44100 second are
// 10000 ms. The container's duration, counted in AV_TIME_BASE units, is the fallback, and -1 means
// neither is known.
int64_t TrackDecoder::DeclaredLengthMs() const {
    if (!format_ || stream_ < 0) return -1;
    const AVStream* stream = format_->streams[stream_];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.den > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        return av_rescale(format_->duration, 1000, AV_TIME_BASE);
    return -1;
}

TrackDecoder::~TrackDecoder() {
    Close();
}

// FFmpeg's free functions accept null and reset the pointers they are given, so this works on a
// half-opened decoder and can run twice.
void TrackDecoder::Close() {
    av_freep(&pending_);
    pendingCapacity_ = pendingFrames_ = pendingAt_ = 0;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    stream_ = -1;
}

bool TrackDecoder::Open(const std::string& path, uint32_t fromMs) {
    Close();
    ended_ = flushed_ = false;
    // This level is global to FFmpeg in the process, not to this decoder.
    av_log_set_level(AV_LOG_QUIET);
    // A track is a plain audio file: no playlists or other files it could
    // name, and nothing but the file itself is read.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kAudioFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int opened = avformat_open_input(&format_, path.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the open succeeded.
    av_dict_free(&options);
    if (opened < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return false;
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0)
        return false;
    if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
    const int channels = codec_->ch_layout.nb_channels;
    // A rate no audio file has would have the resampler ask for gigabytes.
    if (channels < 1 || channels > kMaxChannels || codec_->sample_rate <= 0 ||
        codec_->sample_rate > kMaxSampleRate)
        return false;
    AVChannelLayout input{};
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        // Some files give only a channel count; the resampler needs a layout to mix down to
        // stereo, so the usual one for that count is assumed.
        av_channel_layout_default(&input, channels);
    } else if (av_channel_layout_copy(&input, &codec_->ch_layout) < 0) {
        return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int status = swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, kDiscRate, &input,
                                     codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (status < 0 || swr_init(resampler_) < 0) return false;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) return false;
    // The start offset is counted in output frames, which Read decodes and drops. No seek is made,
    // so the start does not depend on where the file's packets begin.
    skipFrames_ = static_cast<uint64_t>(fromMs) * kDiscRate / 1000;
    return true;
}

// Decodes the next frame into the pending samples; false at the end.
bool TrackDecoder::Refill() {
    // Asks the decoder for a frame first and feeds it packets only when it answers EAGAIN. Each
    // failure sets ended_, so later calls return false at once.
    while (!ended_) {
        int status = avcodec_receive_frame(codec_, frame_);
        if (status == 0) {
            if (frame_->nb_samples <= 0 || frame_->nb_samples > kMaxFrameSamples) {
                ended_ = true;
                break;
            }
            // An upper bound that includes samples the resampler holds from earlier frames.
            int room = swr_get_out_samples(resampler_, frame_->nb_samples);
            if (room < 0) {
                ended_ = true;
                break;
            }
            // The buffer only grows. Its old contents can be discarded, because Read refills only
            // after using them up.
            if (static_cast<size_t>(room) > pendingCapacity_) {
                av_freep(&pending_);
                pending_ = static_cast<int16_t*>(av_malloc(static_cast<size_t>(room) * 2 * sizeof(int16_t)));
                pendingCapacity_ = pending_ ? static_cast<size_t>(room) : 0;
                if (!pending_) {
                    ended_ = true;
                    break;
                }
            }
            uint8_t* out = reinterpret_cast<uint8_t*>(pending_);
            int converted =
                swr_convert(resampler_, &out, room, const_cast<const uint8_t**>(frame_->extended_data),
                            frame_->nb_samples);
            av_frame_unref(frame_);
            if (converted < 0) {
                ended_ = true;
                break;
            }
            pendingFrames_ = static_cast<size_t>(converted);
            pendingAt_ = 0;
            // The resampler may take in a frame and give nothing back yet; the loop then goes on
            // to the next frame.
            if (pendingFrames_ > 0) return true;
            continue;
        }
        if (status == AVERROR_EOF) {
            // What the resampler still holds.
            int room = swr_get_out_samples(resampler_, 0);
            // Set before draining, so the remaining samples are handed out once and the next call
            // reports the end.
            ended_ = true;
            if (room > 0 && static_cast<size_t>(room) <= pendingCapacity_) {
                uint8_t* out = reinterpret_cast<uint8_t*>(pending_);
                int converted = swr_convert(resampler_, &out, room, nullptr, 0);
                pendingFrames_ = converted > 0 ? static_cast<size_t>(converted) : 0;
                pendingAt_ = 0;
                return pendingFrames_ > 0;
            }
            break;
        }
        if (status != AVERROR(EAGAIN)) {
            ended_ = true;
            break;
        }
        // After the flush there is no more input to give, so waiting for it would loop forever.
        if (flushed_) {
            ended_ = true;
            break;
        }
        // The decoder wants more input.
        for (;;) {
            int read = av_read_frame(format_, packet_);
            if (read < 0) {
                // A null packet puts the decoder into draining: it returns the frames it still
                // holds and then AVERROR_EOF.
                avcodec_send_packet(codec_, nullptr);
                flushed_ = true;
                break;
            }
            // Packets of other streams in the file, such as a cover picture, are passed over.
            if (packet_->stream_index != stream_) {
                av_packet_unref(packet_);
                continue;
            }
            int sent = avcodec_send_packet(codec_, packet_);
            av_packet_unref(packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                // A damaged packet: skip it, as a player would.
                if (sent == AVERROR_INVALIDDATA) continue;
                ended_ = true;
            }
            break;
        }
    }
    return false;
}

// Counts in stereo frames, so the buffer must hold two samples for each. Returns fewer than asked
// only when the track ends or decoding fails.
size_t TrackDecoder::Read(int16_t* out, size_t frames) {
    if (!codec_) return 0;
    size_t done = 0;
    while (done < frames) {
        if (pendingAt_ >= pendingFrames_ && !Refill()) break;
        size_t available = pendingFrames_ - pendingAt_;
        if (skipFrames_ > 0) {
            // Dropping may take several refills: with 5000 frames to skip and 1152 pending, all
            // 1152 go and 3848 remain.
            size_t dropped = static_cast<size_t>(std::min<uint64_t>(skipFrames_, available));
            pendingAt_ += dropped;
            skipFrames_ -= dropped;
            continue;
        }
        size_t take = std::min(available, frames - done);
        std::memcpy(out + done * 2, pending_ + pendingAt_ * 2, take * 2 * sizeof(int16_t));
        pendingAt_ += take;
        done += take;
    }
    return done;
}

}  // namespace platform::cd
