/*
 * Plays a long sound through a small looping DirectSound ring that a thread keeps topped up. Open
 * prepares the source, ring and interfaces; Play fills the whole ring, starts the thread and then
 * the buffer. Each position notification wakes RefillThread, which measures how far the play
 * cursor has moved past writeOffset and replaces just those bytes. The lock guards the source, the
 * ring offsets and the end flag while the thread runs; state tells the thread whether a stop is a
 * pause or the end, and doneEvent tells callers it has finished.
 */
#include "LIBWIN/sound/StreamSound3DBuffer.h"

#include <algorithm>
#include <cstring>

StreamSound3DBuffer::StreamSound3DBuffer() = default;

StreamSound3DBuffer::~StreamSound3DBuffer() {
    Release();
}

// Divides two seconds of sound among the chunks and rounds up to whole sample frames: a chunk of
// 10 bytes with a block of 4 becomes 12. Whole frames keep the ring's end and its inner
// notification offsets from splitting a sample.
uint32_t StreamSound3DBuffer::ChunkSizeFor(uint32_t bytesPerSecond, uint32_t blockAlign) {
    // 64 bits: a data rate above 2 MB/s would wrap the two-second product.
    uint64_t chunk = static_cast<uint64_t>(bytesPerSecond) * 2000 / 1000 / kChunks;
    if (blockAlign && chunk % blockAlign) chunk += blockAlign - chunk % blockAlign;
    return static_cast<uint32_t>(chunk);
}

// The two public open methods differ only in the callable that opens the source. An object that is
// already open is emptied and 0 returned.
template <typename OpenSource>
int StreamSound3DBuffer::Open(ocMixer* mixer, OpenSource open) {
    if (!mixer || !mixer->GetDirectSound()) return 0;
    if (buffer) {
        Release();
        return 0;
    }
    // Release tests each member before freeing it, so this works after any step below and leaves
    // the state kEmpty.
    auto fail = [this] {
        Release();
        return 0;
    };
    owner = mixer;
    source = std::make_unique<WaveSource>();
    if (!open(*source)) return fail();
    const WAVEFORMATEX* format = source->GetFormat();
    // The ring's arithmetic needs a usable format whose data rate matches it.
    if (!sound_controls::PlayableFormat(format) || format->wFormatTag != WAVE_FORMAT_PCM ||
        format->nAvgBytesPerSec != format->nSamplesPerSec * format->nBlockAlign || source->GetDataSize() == 0)
        return fail();
    chunkSize = ChunkSizeFor(source->GetBytesPerSecond(), format->nBlockAlign);
    ringSize = kChunks * chunkSize;

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    // CTRLPOSITIONNOTIFY is required for the notify interface queried below, and
    // GETCURRENTPOSITION2 makes the play cursor accurate, on which the refill amounts rest.
    desc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                   DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = ringSize;
    desc.lpwfxFormat = const_cast<WAVEFORMATEX*>(format);
    if (FAILED(result = mixer->GetDirectSound()->CreateSoundBuffer(&desc, &buffer, nullptr))) {
        buffer = nullptr;
        return fail();
    }
    if (FAILED(result =
                   buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<LPVOID*>(&buffer3D)))) {
        buffer3D = nullptr;
        return fail();
    }
    if (FAILED(result = buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<LPVOID*>(&notify)))) {
        notify = nullptr;
        return fail();
    }
    // Manual reset and signalled at first, meaning that no thread is running. It stays signalled
    // after a thread ends, so Stop and a later EndThread can both wait on it without blocking.
    doneEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    if (!doneEvent) return fail();
    state = kStopped;
    return 1;
}

int StreamSound3DBuffer::OpenFile(ocMixer* mixer, const char* path) {
    return Open(mixer, [path](WaveSource& s) { return s.OpenFile(path); });
}

int StreamSound3DBuffer::OpenAviStream(ocMixer* mixer, PAVISTREAM aviStream) {
    return Open(mixer, [aviStream](WaveSource& s) { return s.OpenAviStream(aviStream); });
}

// Ends the thread from any state. A playing buffer raises stopEvent through its stop notification;
// a paused one has already stopped, so the event is set by hand.
void StreamSound3DBuffer::EndThread() {
    if (!refillThread.joinable()) return;
    // The state changes before the buffer stops, because the woken thread leaves only if it then
    // reads kStopped; kPaused or kPlaying would send it back to waiting.
    if (state == kPlaying) {
        state = kStopped;
        if (buffer) buffer->Stop();
    } else if (state == kPaused) {
        state = kStopped;
        SetEvent(stopEvent);
    }
    WaitForSingleObject(doneEvent, INFINITE);
    refillThread.join();
}

void StreamSound3DBuffer::CloseEvents() {
    if (notifyEvent) CloseHandle(notifyEvent);
    if (stopEvent) CloseHandle(stopEvent);
    notifyEvent = stopEvent = nullptr;
}

// The thread must end first, since it uses the buffer, source and events released below.
void StreamSound3DBuffer::Release() {
    EndThread();
    if (notify) notify->Release();
    notify = nullptr;
    if (buffer3D) buffer3D->Release();
    buffer3D = nullptr;
    if (buffer) {
        buffer->Stop();
        buffer->Release();
    }
    buffer = nullptr;
    // The events go only once no buffer can signal them.
    CloseEvents();
    source.reset();
    if (doneEvent) CloseHandle(doneEvent);
    doneEvent = nullptr;
    state = kEmpty;
}

// From kPaused, p is ignored and play resumes at sourcePosition with the thread that is still
// waiting. From kStopped it starts at p with a new thread. An empty or already playing stream
// returns 0.
int StreamSound3DBuffer::Play(uint32_t p, int loopFlag) {
    if (!buffer || state == kPlaying || state == kEmpty) return 0;
    if (state == kPaused) {
        {
            std::lock_guard guard(lock);
            loop = loopFlag;
        }
        // Pause has moved sourcePosition past what was heard, so refilling the ring from there and
        // restarting at offset 0 neither repeats nor skips sound.
        if (!Prefill(sourcePosition, 0, 0)) return 0;
        if (FAILED(result = buffer->Play(0, 0, DSBPLAY_LOOPING))) return 0;
        {
            std::lock_guard guard(lock);
            endReached = false;
        }
        state = kPlaying;
        return 1;
    }
    if (p >= source->GetDataSize()) return 0;
    loop = loopFlag;
    if (!Prefill(p, 0, 0)) return 0;
    // The thread and its notifications must be ready before the buffer runs: DirectSound accepts
    // notification positions only while the buffer is stopped.
    if (!StartRefillThread()) return 0;
    {
        std::lock_guard guard(lock);
        const uint32_t block = source->GetFormat()->nBlockAlign;
        // Rounds down to a whole frame: 1003 with a block of 4 becomes 1000.
        sourcePosition = p - p % block;
        endReached = false;
    }
    state = kPlaying;
    if (FAILED(result = buffer->Play(0, 0, DSBPLAY_LOOPING))) {
        EndThread();
        return 0;
    }
    return 1;
}

// At 176400 bytes per second, 1500 ms gives byte 264600. Values below 0 or from 2^32 up are
// refused before the cast, which would be undefined for them; Play then checks against the data
// size.
int StreamSound3DBuffer::PlayFromTime(int32_t milliseconds, int loopFlag) {
    if (!source) return 0;
    double bytes = static_cast<double>(milliseconds) / 1000.0 * source->GetBytesPerSecond();
    if (bytes < 0 || bytes >= 4294967296.0) return 0;
    return Play(static_cast<uint32_t>(bytes), loopFlag);
}

// Sets the write offset, play cursor and source to matching places before filling. Both callers
// pass 0 for the two ring offsets, so the first byte written is the first one played.
int StreamSound3DBuffer::Prefill(uint32_t p, uint32_t newWriteOffset, uint32_t playCursor) {
    // A paused stream's thread still waits: the lock keeps it off the ring.
    std::lock_guard guard(lock);
    writeOffset = newWriteOffset;
    if (FAILED(result = buffer->SetCurrentPosition(playCursor))) return 0;
    if (!source->Seek(p)) return 0;
    return FillWholeBuffer();
}

// Needs the lock held. With a ring of 100 bytes and a source of 30, looping writes 30 + 30 + 30 +
// 10, while a single play writes 30 and then 70 of silence. A full lap ends where it began, so
// writeOffset returns to start.
int StreamSound3DBuffer::FillWholeBuffer() {
    const uint32_t start = writeOffset;
    uint32_t left = ringSize;
    while (left > 0) {
        uint32_t fromSource = std::min(left, source->GetRemaining());
        if (fromSource > 0) {
            if (!FillFromSource(fromSource)) return 0;
            left -= fromSource;
            continue;
        }
        if (!loop) {
            if (!FillSilence(left)) return 0;
            break;
        }
        // A looping source shorter than the ring repeats inside it.
        if (!source->Seek(0)) return 0;
    }
    writeOffset = start;
    return 1;
}

// Needs the lock held. The distance from writeOffset to the play cursor wraps round the ring: size
// 1000, offset 900 and cursor 100 give 1000 - 900 + 100 = 200. Equal offsets count as 0, so a full
// lap cannot be told from no progress, and refills must come within one lap. Returns -1 when the
// query fails.
int64_t StreamSound3DBuffer::GetPlayedBytes() {
    DWORD cursor = 0;
    if (FAILED(result = buffer->GetCurrentPosition(&cursor, nullptr))) return -1;
    return cursor >= writeOffset ? cursor - writeOffset : ringSize - writeOffset + cursor;
}

// Counts bytes heard, not bytes copied, so endReached is set only once the source's last byte has
// left the ring. With a size of 1000, position 900 plus 250 played gives 1150, which sets the flag
// and wraps to 150. The sum is 64-bit so that it cannot overflow.
void StreamSound3DBuffer::AdvancePosition(uint32_t played) {
    uint64_t sum = static_cast<uint64_t>(sourcePosition) + played;
    const uint32_t size = source->GetDataSize();
    if (sum >= size) endReached = true;
    sourcePosition = static_cast<uint32_t>(sum % size);
}

// A lock that crosses the ring's end comes back in two parts: with a ring of 1000 and writeOffset
// 900, 300 bytes become 100 at the end and 200 at the start, and writeOffset moves to 200. Needs
// the lock held once the thread runs.
int StreamSound3DBuffer::FillRing(uint32_t bytes, bool fromSource) {
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    result = buffer->Lock(writeOffset, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (result == DSERR_BUFFERLOST) {
        if (FAILED(result = buffer->Restore())) return 0;
        result = buffer->Lock(writeOffset, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    }
    if (FAILED(result)) return 0;
    if (fromSource) {
        // A read of 0 bytes is a failure. The ring is unlocked first, and writeOffset stays where
        // it was.
        if ((bytes1 && source->Read(part1, bytes1) == 0) || (bytes2 && source->Read(part2, bytes2) == 0)) {
            buffer->Unlock(part1, bytes1, part2, bytes2);
            return 0;
        }
    } else {
        // 8-bit PCM is silent at 128 and 16-bit at 0, so the fill byte depends on the format.
        const uint8_t silence = source->GetSilenceByte();
        std::memset(part1, silence, bytes1);
        if (bytes2) std::memset(part2, silence, bytes2);
    }
    writeOffset = (writeOffset + bytes1 + bytes2) % ringSize;
    buffer->Unlock(part1, bytes1, part2, bytes2);
    return 1;
}

int StreamSound3DBuffer::FillFromSource(uint32_t bytes) {
    return FillRing(bytes, true);
}

int StreamSound3DBuffer::FillSilence(uint32_t bytes) {
    return FillRing(bytes, false);
}

void StreamSound3DBuffer::SilenceWholeRing() {
    writeOffset = 0;
    FillSilence(ringSize);
}

int StreamSound3DBuffer::StartRefillThread() {
    if (refillThread.joinable()) refillThread.join();  // an earlier thread that has ended
    // New events carry no signal left over from an earlier run, which could otherwise end the new
    // thread at once.
    CloseEvents();
    notifyEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    stopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!notifyEvent || !stopEvent) {
        CloseEvents();
        return 0;
    }
    DSBPOSITIONNOTIFY positions[kChunks + 1];
    // One mark at each inner chunk boundary. The ring's end cannot be marked at ringSize, which
    // lies outside the buffer, hence the last byte below. Marks that merge into one wake-up do no
    // harm, since the amount to refill comes from the cursor and not from a count of events.
    for (uint32_t k = 1; k < kChunks; ++k) positions[k - 1] = {chunkSize * k, notifyEvent};
    positions[kChunks - 1] = {kChunks * chunkSize - 1, notifyEvent};  // the ring's last byte
    positions[kChunks] = {DSBPN_OFFSETSTOP, stopEvent};
    if (FAILED(result = notify->SetNotificationPositions(kChunks + 1, positions))) {
        CloseEvents();
        return 0;
    }
    // Reset before the thread exists; a reset made inside it could come after a caller had already
    // seen the old signal and taken the thread for finished.
    ResetEvent(doneEvent);
    refillThread = std::thread([this] { RefillThread(); });
    return 1;
}

// Replaces the played bytes with the next ones from the source. With 500 played and 200 left to
// read, it copies those 200, then adds 300 of silence, or when looping goes back to the start for
// 300 more.
int StreamSound3DBuffer::Refill(uint32_t played) {
    std::lock_guard guard(lock);
    const uint32_t left = source->GetRemaining();
    AdvancePosition(played);
    if (played <= left) return FillFromSource(played);
    if (left > 0 && !FillFromSource(left)) return 0;
    uint32_t rest = played - left;
    if (!loop) return FillSilence(rest);
    // A source shorter than what was played wraps as often as needed.
    while (rest > 0) {
        if (!source->Seek(0)) return 0;
        uint32_t part = std::min(rest, source->GetRemaining());
        if (!FillFromSource(part)) return 0;
        rest -= part;
    }
    return 1;
}

// Sleeps until the ring needs data or the buffer stops. Each way out of the loop is a break, so
// doneEvent is set however it ends and waiting callers are released.
void StreamSound3DBuffer::RefillThread() {
    const HANDLE events[2] = {notifyEvent, stopEvent};
    for (;;) {
        DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) {
            int64_t played = 0;
            {
                std::lock_guard guard(lock);
                played = GetPlayedBytes();
            }
            if (played < 0) break;
            if (played == 0) continue;  // nothing played since the last refill yet
            if (!Refill(static_cast<uint32_t>(played))) {
                // Silence rather than the ring's last two seconds over and over.
                std::lock_guard guard(lock);
                SilenceWholeRing();
                break;
            }
            bool ended = false;
            {
                std::lock_guard guard(lock);
                // A single play ends here when its last byte has been heard; until then the
                // refills have put silence behind it.
                ended = !loop && endReached;
            }
            if (ended) {
                if (FAILED(buffer->Stop())) break;
                state = kStopped;
                break;
            }
        } else if (woke == WAIT_OBJECT_0 + 1) {
            if (state == kStopped) break;
            // Stopped by a pause: wait for the play that resumes it.
        } else {
            break;
        }
    }
    SetEvent(doneEvent);
}

// The state is set before the buffer stops so that the thread, woken by the stop, goes on waiting.
// The bytes heard since the last refill are then added to sourcePosition, where Play will resume.
int StreamSound3DBuffer::Pause() {
    if (state != kPlaying) return 0;
    state = kPaused;
    if (FAILED(result = buffer->Stop())) return 0;
    std::lock_guard guard(lock);
    int64_t played = GetPlayedBytes();
    if (played > 0) {
        AdvancePosition(static_cast<uint32_t>(played));
        // Counted once: the position query adds only what plays from here on.
        writeOffset = (writeOffset + static_cast<uint32_t>(played)) % ringSize;
    }
    return 1;
}

// Returns 0 unless playing or paused. The ended thread stays joinable until the next
// StartRefillThread or EndThread joins it.
int StreamSound3DBuffer::Stop() {
    if (!buffer) return 0;
    if (state == kPlaying) {
        state = kStopped;
        if (FAILED(result = buffer->Stop())) return 0;
        // Waits without holding the lock, which the thread may need to finish a refill under way.
        WaitForSingleObject(doneEvent, INFINITE);
        return 1;
    }
    if (state == kPaused) {
        state = kStopped;
        // A paused buffer is already stopped and raises no new notification, so the thread is
        // woken directly.
        SetEvent(stopEvent);
        WaitForSingleObject(doneEvent, INFINITE);
        return 1;
    }
    return 0;
}

// sourcePosition moves only at refills and pauses, so the bytes played since then are added; a
// failed cursor query adds 0.
int32_t StreamSound3DBuffer::GetBytePosition() {
    if (!buffer) return -1;
    std::lock_guard guard(lock);
    int64_t played = GetPlayedBytes();
    return static_cast<int32_t>(sourcePosition + std::max<int64_t>(played, 0));
}

// Converts through whole frames: 264600 bytes with a block of 4 are 66150 frames, and at 44100 Hz
// that is 1500 ms. MulDiv keeps a 64-bit product, so long sounds do not overflow.
int32_t StreamSound3DBuffer::GetTimePosition() {
    if (!buffer) return -1;
    int32_t bytes = GetBytePosition();
    const WAVEFORMATEX* format = source->GetFormat();
    int frames = static_cast<int>(static_cast<uint32_t>(bytes) / format->nBlockAlign);
    return MulDiv(frames, 1000, static_cast<int>(format->nSamplesPerSec));
}

// These controls act on the ring buffer itself, so a setting lasts across refills.
int StreamSound3DBuffer::SetVolume(LONG volume, LONG coneOutsideVolume) {
    return sound_controls::SetVolume(Controls(), volume, coneOutsideVolume);
}
// A new rate changes how fast the ring drains, and the refills keep pace because the notifications
// are tied to offsets and not to time.
int StreamSound3DBuffer::SetFrequency(DWORD hz) {
    return sound_controls::SetFrequency(Controls(), hz);
}
LONG StreamSound3DBuffer::GetVolume() {
    return sound_controls::GetVolume(Controls());
}
int StreamSound3DBuffer::GetStatus() {
    return sound_controls::GetStatus(Controls());
}
int StreamSound3DBuffer::GetFrequency() {
    return sound_controls::GetFrequency(Controls());
}
int StreamSound3DBuffer::Enable3D(int on) {
    return sound_controls::Enable3D(Controls(), on);
}
int StreamSound3DBuffer::SetConeAngles(DWORD inside, DWORD outside) {
    return sound_controls::SetConeAngles(Controls(), inside, outside);
}
int StreamSound3DBuffer::SetDistances(float minimum, float maximum) {
    return sound_controls::SetDistances(Controls(), minimum, maximum);
}
int StreamSound3DBuffer::SetConeOrientation(float x, float y, float z) {
    return sound_controls::SetConeOrientation(Controls(), x, y, z);
}
int StreamSound3DBuffer::Set3DPosition(float x, float y, float z) {
    return sound_controls::Set3DPosition(Controls(), x, y, z);
}
