// The MCI "cdaudio" device over the disc folder. A play is timed on the
// platform clock, like a drive that plays on its own; its sound is a stream
// of the sound mix, which on the headless backend follows the same clock.
#include <strings.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "mm/cd_disc.h"
#include "mm/cd_stream.h"
#include "platform/mmsystem.h"
#include "platform/windows.h"

namespace platform::cd {
namespace {

constexpr uint32_t kFramesPerSecond = 75;

// The state of the one drive, shared by command callers and the timer callback and guarded by the
// lock. The helpers that take a const Drive expect the lock to be held already; CancelPlay takes
// it itself and must be called without it. Positions are kept in milliseconds from the start of
// the disc, whatever the time format.
struct Drive {
    std::mutex lock;
    MCIDEVICEID open = 0;  // the open device, 0 when closed
    MCIDEVICEID lastId = 0;
    Disc disc;
    DWORD timeFormat = MCI_FORMAT_MILLISECONDS;
    uint32_t positionMs = 0;  // where a stopped play stands on the disc
    bool playing = false;
    uint32_t playFromMs = 0;
    uint32_t playToMs = 0;
    uint32_t startedAt = 0;
    uint64_t generation = 0;  // of the current play; an older timer finds it changed
    HWND notify = nullptr;
    UINT timer = 0;
    std::unique_ptr<CdStream> stream;
};

Drive& Get() {
    static Drive* drive = new Drive;  // never destroyed: a timer may still fire at exit
    return *drive;
}

// While playing, the position is computed from the clock. The unsigned difference survives a wrap
// of timeGetTime: from 0xFFFFFFF0 to 0x10 is 32 ms. The sum is made in 64 bits and capped at the
// end of the play, since the timer may fire late.
uint32_t CurrentPositionMs(const Drive& d) {
    if (!d.playing) return d.positionMs;
    uint64_t at = static_cast<uint64_t>(d.playFromMs) + (timeGetTime() - d.startedAt);
    return static_cast<uint32_t>(std::min<uint64_t>(at, d.playToMs));
}

// A position in the current time format to milliseconds on the disc. The
// end of the disc (track count + 1 in TMSF) is a position too.
MCIERROR ToDiscMs(const Drive& d, DWORD position, uint32_t& ms) {
    const uint32_t length = d.disc.LengthMs();
    if (d.timeFormat == MCI_FORMAT_MILLISECONDS) {
        if (position > length) return MCIERR_OUTOFRANGE;
        ms = position;
        return 0;
    }
    const size_t track = MCI_TMSF_TRACK(position);
    const uint32_t minute = MCI_TMSF_MINUTE(position);
    const uint32_t second = MCI_TMSF_SECOND(position);
    const uint32_t frame = MCI_TMSF_FRAME(position);
    if (second >= 60 || frame >= kFramesPerSecond || track < 1) return MCIERR_OUTOFRANGE;
    // Frames are 75ths of a second: 1 minute, 30 seconds and 15 frames make 90000 + 200 = 90200
    // ms.
    const uint32_t offset = (minute * 60 + second) * 1000 + frame * 1000 / kFramesPerSecond;
    if (track == d.disc.tracks.size() + 1 && offset == 0) {
        ms = length;
        return 0;
    }
    // An offset equal to the track's length is accepted and lands on the start of the next track.
    // TMSF tracks count from 1, the vector and TrackStartMs from 0.
    if (track > d.disc.tracks.size() || offset > d.disc.tracks[track - 1].lengthMs) return MCIERR_OUTOFRANGE;
    ms = d.disc.TrackStartMs(track - 1) + offset;
    return 0;
}

// Walks the tracks, taking off their lengths until the position falls inside one. With tracks of
// 60000 and 90000 ms, 61500 becomes track 2, 0 minutes, 1 second, frame 500 * 75 / 1000 = 37. The
// last track takes whatever remains, so the end of the disc reads as its full length and not as
// track count + 1.
DWORD FromDiscMs(const Drive& d, uint32_t ms) {
    if (d.timeFormat == MCI_FORMAT_MILLISECONDS) return ms;
    size_t track = 0;
    uint32_t start = 0;
    while (track + 1 < d.disc.tracks.size() && ms >= start + d.disc.tracks[track].lengthMs) {
        start += d.disc.tracks[track].lengthMs;
        ++track;
    }
    const uint32_t offset = ms - start;
    const uint32_t seconds = offset / 1000;
    return MCI_MAKE_TMSF(
        static_cast<BYTE>(track + 1), static_cast<BYTE>(std::min<uint32_t>(seconds / 60, 255)),
        static_cast<BYTE>(seconds % 60), static_cast<BYTE>((offset % 1000) * kFramesPerSecond / 1000));
}

// Ends the current play without a notification (stopped, replaced or closed).
void CancelPlay(Drive& d) {
    UINT timer = 0;
    std::unique_ptr<CdStream> stream;
    {
        std::lock_guard guard(d.lock);
        // The position has to be saved before playing is cleared, because CurrentPositionMs then
        // returns the saved value.
        if (d.playing) d.positionMs = CurrentPositionMs(d);
        d.playing = false;
        // A callback already waiting for the lock finds another generation and leaves without a
        // notification.
        ++d.generation;
        timer = d.timer;
        d.timer = 0;
        // Moved out so that the stream is destroyed on return, after the lock has been released.
        stream = std::move(d.stream);
    }
    // Outside the lock: a timer callback waiting for it must be able to finish.
    if (timer) timeKillEvent(timer);
}

// Timer callback for a play that reached its end. It acts only if the play it was started for is
// still the current one, then leaves the drive at the end position and posts the notification that
// was asked for.
void PlayEnded(UINT, UINT, DWORD_PTR generation, DWORD_PTR, DWORD_PTR) {
    Drive& d = Get();
    std::lock_guard guard(d.lock);
    if (!d.playing || d.generation != generation) return;
    d.playing = false;
    d.positionMs = d.playToMs;
    d.timer = 0;
    if (d.notify) PostMessageA(d.notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(d.open));
}

// Opens the only device there is; a second open fails until Close. The disc is read anew each
// time.
MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* parameters) {
    if (!parameters || !(flags & MCI_OPEN_TYPE) || !parameters->lpstrDeviceType)
        return MCIERR_MISSING_PARAMETER;
    if (strcasecmp(parameters->lpstrDeviceType, "cdaudio") != 0) return MCIERR_INVALID_DEVICE_NAME;
    Drive& d = Get();
    std::lock_guard guard(d.lock);
    if (d.open) return MCIERR_DEVICE_OPEN;
    if (!ReadDisc(d.disc)) return MCIERR_INVALID_DEVICE_NAME;  // no drive
    // A new identifier for every open (never 0, 16 bits as notifications carry it).
    d.lastId = d.lastId % 0xFFFF + 1;
    // After 65535 the remainder is 0, so the identifiers start again at 1.
    d.open = d.lastId;
    d.timeFormat = MCI_FORMAT_MILLISECONDS;
    // The start of the second track is the earliest position that Play accepts.
    d.positionMs = d.disc.TrackStartMs(1);
    parameters->wDeviceID = d.open;
    return 0;
}

// Works in stages: check the range and collect segments under the lock, cancel the old play
// without it, then start the new one. An error found in the first stage returns before anything is
// changed, so a running play goes on.
MCIERROR Play(DWORD_PTR flags, const MCI_PLAY_PARMS* parameters) {
    if ((flags & (MCI_FROM | MCI_TO | MCI_NOTIFY)) && !parameters) return MCIERR_MISSING_PARAMETER;
    Drive& d = Get();
    std::vector<Segment> segments;
    uint64_t generation = 0;
    uint32_t lengthMs = 0;
    {
        std::lock_guard guard(d.lock);
        // Without MCI_FROM the play starts at the current position, and without MCI_TO it runs to
        // the end of the disc.
        uint32_t from = CurrentPositionMs(d);
        uint32_t to = d.disc.LengthMs();
        if (flags & MCI_FROM)
            if (MCIERROR error = ToDiscMs(d, parameters->dwFrom, from)) return error;
        if (flags & MCI_TO)
            if (MCIERROR error = ToDiscMs(d, parameters->dwTo, to)) return error;
        // The data track has no sound to play.
        if (to <= from || from < d.disc.TrackStartMs(1)) return MCIERR_OUTOFRANGE;
        uint32_t start = 0;
        for (const Track& track : d.disc.tracks) {
            const uint32_t end = start + track.lengthMs;
            // Takes each audio track that overlaps the range. Segment bounds count from the
            // track's own start: for a track from 60000 to 150000 and a play from 50000 to 100000
            // they are 0 and 40000.
            if (track.audio && from < end && to > start) {
                if (!track.readable) return MCIERR_HARDWARE;
                segments.push_back(
                    Segment{track.path, std::max(from, start) - start, std::min(to, end) - start});
            }
            start = end;
        }
        lengthMs = to - from;
        d.playFromMs = from;
        d.playToMs = to;
    }
    CancelPlay(d);  // a play replaced by this one ends without notification
    std::unique_ptr<CdStream> stream = CdStream::Start(std::move(segments));
    {
        std::lock_guard guard(d.lock);
        // The state is complete before the timer exists, so even a callback that fires at once
        // finds its play current.
        d.playing = true;
        d.startedAt = timeGetTime();
        d.notify = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(parameters->dwCallback) : nullptr;
        generation = ++d.generation;
    }
    UINT timer = timeSetEvent(lengthMs, 1, PlayEnded, static_cast<DWORD_PTR>(generation), TIME_ONESHOT);
    std::lock_guard guard(d.lock);
    // Without a timer nothing would end the play, so it is undone and the local stream is dropped.
    if (!timer) {
        d.playing = false;
        ++d.generation;
        return MCIERR_HARDWARE;
    }
    // A very short play may have ended before the lock was taken again; its timer identifier must
    // then not be recorded.
    if (d.generation == generation && d.playing) d.timer = timer;
    d.stream = std::move(stream);
    return 0;
}

// Changes only how later commands read and report positions; a running play is unaffected, as the
// drive counts in milliseconds.
MCIERROR Set(DWORD_PTR flags, const MCI_SET_PARMS* parameters) {
    if (!(flags & MCI_SET_TIME_FORMAT) || !parameters) return MCIERR_MISSING_PARAMETER;
    if (parameters->dwTimeFormat != MCI_FORMAT_MILLISECONDS && parameters->dwTimeFormat != MCI_FORMAT_TMSF)
        return MCIERR_BAD_TIME_FORMAT;
    Drive& d = Get();
    std::lock_guard guard(d.lock);
    d.timeFormat = parameters->dwTimeFormat;
    return 0;
}

MCIERROR Status(DWORD_PTR flags, MCI_STATUS_PARMS* parameters) {
    if (!(flags & MCI_STATUS_ITEM) || !parameters) return MCIERR_MISSING_PARAMETER;
    Drive& d = Get();
    std::lock_guard guard(d.lock);
    switch (parameters->dwItem) {
        case MCI_STATUS_NUMBER_OF_TRACKS:
            parameters->dwReturn = d.disc.tracks.size();
            return 0;
        case MCI_STATUS_POSITION:
            parameters->dwReturn = FromDiscMs(d, CurrentPositionMs(d));
            return 0;
        case MCI_STATUS_MODE:
            parameters->dwReturn = d.playing ? MCI_MODE_PLAY : MCI_MODE_STOP;
            return 0;
        default:
            return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

MCIERROR Close() {
    Drive& d = Get();
    // Called before locking, because CancelPlay takes the same non-recursive mutex.
    CancelPlay(d);
    std::lock_guard guard(d.lock);
    d.open = 0;
    d.disc = Disc{};
    d.notify = nullptr;
    return 0;
}

bool IsOpen(MCIDEVICEID device) {
    Drive& d = Get();
    std::lock_guard guard(d.lock);
    // Zero marks a closed drive, so it must not match as an identifier.
    return device != 0 && device == d.open;
}

}  // namespace
}  // namespace platform::cd

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
    using namespace platform::cd;
    // Handled before the identifier check, since the caller has no identifier until the open
    // succeeds.
    if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(parameters));
    if (!IsOpen(device)) return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
        case MCI_PLAY:
            return Play(flags, reinterpret_cast<const MCI_PLAY_PARMS*>(parameters));
        case MCI_STOP:
            CancelPlay(Get());
            return 0;
        case MCI_SET:
            return Set(flags, reinterpret_cast<const MCI_SET_PARMS*>(parameters));
        case MCI_STATUS:
            return Status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(parameters));
        case MCI_CLOSE:
            return Close();
        default:
            return MCIERR_UNRECOGNIZED_COMMAND;
    }
}
