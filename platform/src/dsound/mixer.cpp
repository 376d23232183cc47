// Feeding DirectSound buffers to OpenAL: each playing buffer's bytes go, a
// few milliseconds at a time, into small AL buffers queued on its source.
// The play cursor is the queue's start plus the source's offset into it, so
// the application may rewrite any part of the buffer not yet queued (the
// streamed sounds write behind the cursor while it plays).
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>

#include "core/backend.h"
#include "dsound/audio_capture.h"
#include "dsound/dsound_internal.h"
#include "platform/winsync.h"

namespace platform::sound {
namespace {

// Length of one queued piece in milliseconds. Pieces are also the grain of notifications, since
// Pump fires an offset's event only once the whole piece holding it has been played.
constexpr DWORD kPieceMs = 10;

ALenum AlFormat(const WAVEFORMATEX& format) {
    bool stereo = format.nChannels == 2;
    if (format.wBitsPerSample == 8) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// Rounds down to whole sample frames but returns at least one, so a piece is never empty. At 22050
// Hz, 16-bit stereo, 10 ms is 882 bytes, which gives 220 blocks of 4, or 880.
DWORD RoundToBlock(uint64_t bytes, DWORD block) {
    uint64_t blocks = std::max<uint64_t>(1, bytes / block);
    return static_cast<DWORD>(blocks * block);
}

// Mixer threads still running when the program exits (a fatal error ends it
// while a sound device exists): they stop before the statics they use go.
struct RunningMixers {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
    // Atomic because Run reads it on every pass without taking the lock.
    std::atomic<bool> exiting{false};
};

RunningMixers& Running() {
    static RunningMixers* running = [] {
        auto* r = new RunningMixers;  // never destroyed: exit handlers use it
        std::atexit([] {
            RunningMixers& m = Running();
            // Raised before the wait: Run leaves its loop on this flag, and without it the count
            // would never reach 0.
            m.exiting = true;
            std::unique_lock guard(m.lock);
            m.ended.wait(guard, [&] { return m.count == 0; });
        });
        return r;
    }();
    return *running;
}

}  // namespace

// Hundredths of a decibel become an amplitude by 10^(volume/2000): 0 gives 1.0, -2000 gives 0.1.
// The lowest volume is cut to true silence instead of a very small gain.
float VolumeToGain(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

// ---- Mixer ------------------------------------------------------------------

std::shared_ptr<Mixer> Mixer::Create() {
    static std::mutex* creating = new std::mutex;  // never destroyed: exit handlers may create
    static std::weak_ptr<Mixer>* live = new std::weak_ptr<Mixer>;
    std::lock_guard creation(*creating);
    // The weak pointer shares the mixer among its users without keeping it alive; once the last
    // owner is gone, the next call builds a new one.
    if (std::shared_ptr<Mixer> shared = live->lock()) return shared;
    std::unique_ptr<AudioOutput> output;
    output = platform::IsHeadless() ? CreateLoopbackOutput() : CreateDeviceOutput();
    if (!output) return nullptr;
    std::shared_ptr<Mixer> mixer(new Mixer);
    mixer->output_ = std::move(output);
    // Extension queries and the distance model act on the current AL context, so they have to
    // follow the creation of the output.
    mixer->spatialize_ = alIsExtensionPresent("AL_SOFT_source_spatialize");
    mixer->directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels");
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    {
        // Counted before the thread starts, so an exit handler running in between still waits for
        // it.
        std::lock_guard guard(Running().lock);
        ++Running().count;
    }
    // The thread gets a plain pointer: a shared one would make the mixer own itself, and the
    // destructor that stops the thread would never run.
    mixer->thread_ = std::thread([m = mixer.get()] { m->Run(); });
    *live = mixer;
    return mixer;
}

// The thread uses output_ until it ends, so the join comes first. The caller must not hold the
// lock, because the thread may need it in Feed to finish its pass.
Mixer::~Mixer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    output_.reset();
}

void Mixer::Add(SoundBuffer* buffer) {
    std::lock_guard guard(lock);
    buffers_.insert(buffer);
}

void Mixer::Remove(SoundBuffer* buffer) {
    std::lock_guard guard(lock);
    buffers_.erase(buffer);
}

void Mixer::AddStream(MixerStream* stream) {
    std::lock_guard guard(lock);
    streams_.insert(stream);
}

void Mixer::RemoveStream(MixerStream* stream) {
    std::lock_guard guard(lock);
    streams_.erase(stream);
}

void Mixer::Run() {
    RunningMixers& running = Running();
    while (!stop_ && !running.exiting) output_->Advance([this] { Feed(); });
    CaptureStop();  // nothing more is rendered: no one waits for it
    std::lock_guard guard(running.lock);
    --running.count;
    running.ended.notify_all();
}

// Handed to the output's Advance as its callback and run on the mixer's thread. The lock is not
// recursive, so nothing pumped from here may call Add, Remove or their stream versions.
void Mixer::Feed() {
    std::lock_guard guard(lock);
    for (SoundBuffer* buffer : buffers_) {
        if (buffer->playing) buffer->Pump();
    }
    for (MixerStream* stream : streams_) stream->Pump();
}

// ---- Buffer play state ------------------------------------------------------

SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> m, DWORD f, const WAVEFORMATEX& fmt, DWORD bytes)
    : mixer(std::move(m)), primary((f & DSBCAPS_PRIMARYBUFFER) != 0), flags(f), format(fmt) {
    frequency = format.nSamplesPerSec;
    // A primary buffer gets neither data nor an AL source, and the destructor skips it likewise.
    if (primary) return;
    // Fills with silence: 8-bit samples are unsigned with their midpoint at 0x80, 16-bit ones are
    // signed around 0.
    data.assign(bytes, format.wBitsPerSample == 8 ? 0x80 : 0);
    std::lock_guard guard(mixer->lock);
    alGenSources(1, &source);
    ApplyGain();
    ApplyPitch();
    ApplySpatial();
}

SoundBuffer::~SoundBuffer() {
    if (primary) return;
    // Remove takes the lock itself, so it must come before the guard below. After it, Feed can no
    // longer reach this buffer.
    mixer->Remove(this);
    std::lock_guard guard(mixer->lock);
    FlushSource();
    alDeleteSources(1, &source);
    if (!spareBuffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(spareBuffers.size()), spareBuffers.data());
}

// While playing, the source's byte offset is walked through the queued pieces, because after a
// loop wrap their starts are not contiguous. With pieces at 0 and 880 of 880 bytes each, offset
// 1003 leaves 123 in the second and gives 1000 after rounding down to a 4-byte block.
DWORD SoundBuffer::PlayPosition() const {
    if (!playing || queue.empty()) return cursor;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    const Queued& last = queue.back();
    DWORD end = last.start + last.bytes;
    if (state != AL_PLAYING) {
        if (state == AL_INITIAL) return queue.front().start;
        // A stopped source has played all it was given, so the position is the end of the last
        // piece, or 0 when a looping buffer ended exactly there.
        if (state == AL_STOPPED) return end == data.size() && looping ? 0 : end;
    }
    ALint offset = 0;
    alGetSourcei(source, AL_BYTE_OFFSET, &offset);
    DWORD left = static_cast<DWORD>(std::max(offset, 0));
    for (const Queued& piece : queue) {
        if (left < piece.bytes) return piece.start + left - left % format.nBlockAlign;
        left -= piece.bytes;
    }
    return end;
}

// Expects an empty queue and playing already set: Pump may call Finish at once, for instance when
// cursor stands at the end of a one-shot, and that clears playing.
void SoundBuffer::StartSource() {
    feedPosition = cursor;
    feedEnded = false;
    Pump();
}

// The source must be stopped before its queue can be detached, and detached before the AL buffers
// are reused. The cursor is left alone, so a caller that wants to keep the position reads
// PlayPosition first.
void SoundBuffer::FlushSource() {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    for (const Queued& piece : queue) spareBuffers.push_back(piece.buffer);
    queue.clear();
}

void SoundBuffer::Finish() {
    playing = false;
    for (const DSBPOSITIONNOTIFY& note : notifications) {
        if (note.dwOffset == DSBPN_OFFSETSTOP) SetEvent(note.hEventNotify);
    }
}

void SoundBuffer::Pump() {
    const DWORD size = static_cast<DWORD>(data.size());
    // What the source has played: fire the notifications it passed.
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !queue.empty(); --processed) {
        Queued piece = queue.front();
        queue.pop_front();
        alSourceUnqueueBuffers(source, 1, &piece.buffer);
        spareBuffers.push_back(piece.buffer);
        DWORD end = piece.start + piece.bytes;
        for (const DSBPOSITIONNOTIFY& note : notifications) {
            if (note.dwOffset != DSBPN_OFFSETSTOP && note.dwOffset >= piece.start && note.dwOffset < end)
                SetEvent(note.hEventNotify);
        }
        // The cursor follows the end of the last piece played, so it stays right if the queue runs
        // empty.
        cursor = (end == size && looping) ? 0 : end;
    }
    // Top up to the feed-ahead time at the current pitch.
    const uint64_t bytesPerSecond = static_cast<uint64_t>(frequency) * format.nBlockAlign;
    const DWORD pieceBytes = RoundToBlock(bytesPerSecond * kPieceMs / 1000, format.nBlockAlign);
    // Both sizes use the current frequency, not the format's, so they stay constant in playing
    // time when the pitch changes. With 30 ms ahead and 880-byte pieces, the target is 2644 and
    // the loop stops at four pieces, 3520 bytes.
    const DWORD ahead = RoundToBlock(bytesPerSecond * mixer->FeedAheadMs() / 1000, format.nBlockAlign);
    DWORD queued = 0;
    for (const Queued& piece : queue) queued += piece.bytes;
    while (!feedEnded && queued < ahead) {
        if (feedPosition >= size) {
            if (!looping) {
                feedEnded = true;
                break;
            }
            feedPosition = 0;
        }
        // A piece is cut at the end of the data and never spans the loop point: 2000 bytes go out
        // as 880, 880 and 240.
        DWORD bytes = std::min(pieceBytes, size - feedPosition);
        ALuint buffer = 0;
        if (spareBuffers.empty()) {
            alGenBuffers(1, &buffer);
        } else {
            buffer = spareBuffers.back();
            spareBuffers.pop_back();
        }
        // AL copies the bytes here, so later writes to this part of the data are heard only when
        // it is queued again. The rate is the format's own; AL_PITCH accounts for a changed
        // frequency.
        alBufferData(buffer, AlFormat(format), data.data() + feedPosition, static_cast<ALsizei>(bytes),
                     static_cast<ALsizei>(format.nSamplesPerSec));
        alSourceQueueBuffers(source, 1, &buffer);
        queue.push_back(Queued{buffer, feedPosition, bytes});
        feedPosition += bytes;
        queued += bytes;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    if (queue.empty()) {
        if (feedEnded) {
            cursor = size;
            Finish();
        }
        return;
    }
    alSourcePlay(source);  // first start, or after running dry
}

void SoundBuffer::ApplyGain() {
    alSourcef(source, AL_GAIN, VolumeToGain(volume));
    alSourcef(source, AL_CONE_OUTER_GAIN, VolumeToGain(spatial.coneOutsideVolume));
}

void SoundBuffer::ApplyPitch() {
    // A 22050 Hz buffer set to 44100 gets pitch 2.0.
    alSourcef(source, AL_PITCH, static_cast<float>(frequency) / static_cast<float>(format.nSamplesPerSec));
}

// DirectSound's space is left-handed (z forward), OpenAL's right-handed
// (z toward the listener): z changes sign on the way.
void SoundBuffer::ApplySpatial() {
    bool placed = (flags & DSBCAPS_CTRL3D) && spatial.mode != DS3DMODE_DISABLE;
    bool stereo = format.nChannels == 2;
    if (!placed) {
        // Plain playback, panned from the centre.
        float x = static_cast<float>(pan) / 10000.0f;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // The point lies on a unit circle in front of the listener, so panning changes direction
        // but not distance: pan 5000 gives x 0.5 and z about -0.87.
        alSource3f(source, AL_POSITION, x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x)));
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcef(source, AL_CONE_INNER_ANGLE, 360.0f);
        alSourcef(source, AL_CONE_OUTER_ANGLE, 360.0f);
        // Direct channels ignore the position, so they are used only for stereo that is not
        // panned.
        if (mixer->HasDirectChannels()) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, stereo && pan == 0);
        if (mixer->HasSpatializeControl()) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_AUTO_SOFT);
        return;
    }
    const float* p = spatial.position;
    const float* d = spatial.coneDirection;
    alSourcei(source, AL_SOURCE_RELATIVE, spatial.mode == DS3DMODE_HEADRELATIVE ? AL_TRUE : AL_FALSE);
    alSource3f(source, AL_POSITION, p[0], p[1], -p[2]);
    alSource3f(source, AL_DIRECTION, d[0], d[1], -d[2]);
    alSourcef(source, AL_CONE_INNER_ANGLE, static_cast<float>(spatial.coneInside));
    alSourcef(source, AL_CONE_OUTER_ANGLE, static_cast<float>(spatial.coneOutside));
    // Under the clamped inverse model, sound is at full gain up to the minimum distance and stops
    // fading at the maximum. With a minimum of 2, a source 8 away plays at 2 / (2 + 6), or 0.25.
    alSourcef(source, AL_REFERENCE_DISTANCE, spatial.minDistance);
    alSourcef(source, AL_MAX_DISTANCE, spatial.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    // Undoes what an earlier unplaced call may have set; left on, it would bypass the position.
    if (mixer->HasDirectChannels()) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    if (mixer->HasSpatializeControl()) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
}

}  // namespace platform::sound
