/*
 * Plays a list of track segments through one OpenAL source as a queue of short buffers. Start sets
 * up the source and registers the stream with the mixer; from then on Pump takes back the played
 * buffers, has Decode fill new pieces, scales them by the volume and queues them. Decode moves
 * from segment to segment and keeps each to its exact length in frames. Source calls in Start and
 * the destructor are made under the mixer's lock.
 */
#include "mm/cd_stream.h"

#include <AL/alext.h>

#include <algorithm>

namespace platform::cd {
namespace {

constexpr uint32_t kPieceMs = 10;
// 44100 * 10 / 1000 gives 441 frames, a whole number, so pieces do not drift against the clock.
constexpr size_t kPieceFrames = kDiscRate * kPieceMs / 1000;

uint64_t FramesOf(uint32_t ms) {
    // Widened first, since a 32-bit product would overflow after about 97 seconds.
    return static_cast<uint64_t>(ms) * kDiscRate / 1000;
}

}  // namespace

std::unique_ptr<CdStream> CdStream::Start(std::vector<Segment> segments) {
    CdVolume();  // the stored volume is read here, not on the mixer's thread
    std::shared_ptr<sound::Mixer> mixer = sound::Mixer::Create();
    if (!mixer) return nullptr;
    std::unique_ptr<CdStream> stream(new CdStream);
    stream->mixer_ = std::move(mixer);
    stream->segments_ = std::move(segments);
    // Decode increments before use, so this wraps to segment 0 on the first call.
    stream->segment_ = SIZE_MAX;
    stream->piece_.resize(kPieceFrames * 2);
    {
        std::lock_guard guard(stream->mixer_->lock);
        alGenSources(1, &stream->source_);
        alSourcei(stream->source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(stream->source_, AL_POSITION, 0.0f, 0.0f, -1.0f);
        alSourcef(stream->source_, AL_ROLLOFF_FACTOR, 0.0f);
        if (stream->mixer_->HasDirectChannels()) alSourcei(stream->source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    // Registered last, when the source and the piece buffer are ready for Pump.
    stream->mixer_->AddStream(stream.get());
    return stream;
}

CdStream::~CdStream() {
    // Must come first, so that the mixer no longer pumps a stream whose source is going away.
    mixer_->RemoveStream(this);
    std::lock_guard guard(mixer_->lock);
    alSourceStop(source_);
    // Detaches the queued buffers; OpenAL refuses to delete a buffer still attached to a source.
    alSourcei(source_, AL_BUFFER, 0);
    for (ALuint buffer : queued_) spare_.push_back(buffer);
    if (!spare_.empty()) alDeleteBuffers(static_cast<ALsizei>(spare_.size()), spare_.data());
    alDeleteSources(1, &source_);
}

// The next frames of the play, track after track; fewer than asked at its end.
size_t CdStream::Decode(int16_t* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        if (segmentFramesLeft_ == 0) {
            decoder_.reset();
            if (++segment_ >= segments_.size()) break;
            const Segment& next = segments_[segment_];
            // Both ends are rounded before subtracting, so adjoining segments add up: 0 to 5 ms is
            // 220 frames, 5 to 10 ms is 221, together 441. toMs must not be below fromMs, as the
            // subtraction is unsigned.
            segmentFramesLeft_ = FramesOf(next.toMs) - FramesOf(next.fromMs);
            decoder_ = std::make_unique<TrackDecoder>();
            if (!decoder_->Open(next.path, next.fromMs)) decoder_.reset();
        }
        size_t want = static_cast<size_t>(std::min<uint64_t>(frames - done, segmentFramesLeft_));
        size_t got = decoder_ ? decoder_->Read(out + done * 2, want) : 0;
        // A track that ends early (or cannot be read) is silent for the rest of its time.
        std::fill(out + (done + got) * 2, out + (done + want) * 2, int16_t{0});
        done += want;
        segmentFramesLeft_ -= want;
        if (got < want) decoder_.reset();
    }
    return done;
}

void CdStream::Pump() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !queued_.empty(); --processed) {
        ALuint buffer = queued_.front();
        queued_.pop_front();
        alSourceUnqueueBuffers(source_, 1, &buffer);
        spare_.push_back(buffer);
    }
    // Rounded up to whole pieces: 25 ms ahead needs 3.
    const size_t ahead = (mixer_->FeedAheadMs() + kPieceMs - 1) / kPieceMs;
    const uint32_t volume = CdVolume();
    const int32_t left = static_cast<int32_t>(volume & 0xFFFF);
    const int32_t right = static_cast<int32_t>(volume >> 16);
    while (!ended_ && queued_.size() < ahead) {
        size_t frames = Decode(piece_.data(), kPieceFrames);
        if (frames < kPieceFrames) ended_ = true;
        if (frames == 0) break;
        for (size_t i = 0; i < frames; ++i) {
            // The extreme product, -32768 * 65535, still fits in 32 bits. Full volume leaves the
            // sample unchanged.
            piece_[i * 2] = static_cast<int16_t>(piece_[i * 2] * left / 0xFFFF);
            piece_[i * 2 + 1] = static_cast<int16_t>(piece_[i * 2 + 1] * right / 0xFFFF);
        }
        ALuint buffer = 0;
        if (spare_.empty()) {
            alGenBuffers(1, &buffer);
        } else {
            buffer = spare_.back();
            spare_.pop_back();
        }
        alBufferData(buffer, AL_FORMAT_STEREO16, piece_.data(), static_cast<ALsizei>(frames * 4), kDiscRate);
        alSourceQueueBuffers(source_, 1, &buffer);
        queued_.push_back(buffer);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A new source, or one that ran dry, does not start by itself when buffers are queued.
    if (state != AL_PLAYING && !queued_.empty()) alSourcePlay(source_);
}

}  // namespace platform::cd
