// Decoding of the CD's music tracks: any audio file libavformat reads,
// turned into 16-bit stereo at the disc's rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

namespace platform::cd {

constexpr int kDiscRate = 44100;

// The track's length in milliseconds; 0 when the file cannot be decoded.
uint32_t ProbeLengthMs(const std::string& path);

class TrackDecoder {
  public:
    TrackDecoder() = default;
    TrackDecoder(const TrackDecoder&) = delete;
    TrackDecoder& operator=(const TrackDecoder&) = delete;
    ~TrackDecoder();

    // Opens the file positioned `fromMs` into its sound.
    bool Open(const std::string& path, uint32_t fromMs);
    // Up to `frames` stereo frames into `out`; fewer only at the end of the
    // file or at a decoding error, which ends the track.
    size_t Read(int16_t* out, size_t frames);
    // The length the file declares, in milliseconds; -1 when it declares none.
    int64_t DeclaredLengthMs() const;

  private:
    bool Refill();
    void Close();

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool flushed_ = false;  // the decoder has been given the end of the file
    bool ended_ = false;
    uint64_t skipFrames_ = 0;  // output frames still to drop before `fromMs`
    int16_t* pending_ = nullptr;
    size_t pendingFrames_ = 0;
    size_t pendingAt_ = 0;
    size_t pendingCapacity_ = 0;
};

}  // namespace platform::cd
