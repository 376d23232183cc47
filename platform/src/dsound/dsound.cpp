// The DirectSound interfaces over the mixer's buffers.
#include <algorithm>
#include <cmath>

#include "dsound/dsound_internal.h"
#include "platform/testing.h"
#include "platform/testing_sound.h"
#include "windows/sync_internal.h"

const GUID IID_IDirectSound3DListener = {
    0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DBuffer = {
    0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSoundNotify = {
    0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

using platform::sound::ListenerInterface;
using platform::sound::Mixer;
using platform::sound::NotifyInterface;
using platform::sound::Sound3DBufferInterface;
using platform::sound::SoundBuffer;
using platform::sound::SoundDevice;

namespace {

// The cast is unchecked. It holds because CreateSoundBuffer hands out SoundBuffer objects behind
// this interface.
SoundBuffer* Impl(IDirectSoundBuffer* buffer) {
    return static_cast<SoundBuffer*>(buffer);
}

// Accepts 8 or 16-bit PCM, mono or stereo, with a block size that agrees with the other fields:
// 16-bit stereo needs 2 * 16 / 8 = 4. Other code divides by nBlockAlign, and this check keeps it
// from being zero.
bool ValidFormat(const WAVEFORMATEX* f) {
    return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f->nSamplesPerSec <= DSBFREQUENCY_MAX && f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

constexpr DWORD kMaxBufferBytes = 0x0FFFFFFF;

}  // namespace

// ---- Device -----------------------------------------------------------------

HRESULT DirectSoundCreate(GUID* driver, IDirectSound** out, void* outer) {
    // A driver GUID is refused, so callers can ask for the default device only.
    if (!out || outer || driver) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // An armed test switch makes the call fail as if no driver were there; the other Armed checks
    // below simulate failures in the same way.
    if (platform::testing::Armed(platform::testing::kSoundCreate)) return DSERR_NODRIVER;
    std::shared_ptr<Mixer> mixer = Mixer::Create();
    if (!mixer) return DSERR_NODRIVER;
    *out = new SoundDevice(std::move(mixer));
    return DS_OK;
}

IDirectSound::~IDirectSound() = default;

HRESULT IDirectSound::SetCooperativeLevel(HWND window, DWORD level) {
    // Level 0 is refused here, which lets CreateSoundBuffer read a level of 0 as "not set yet".
    if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    if (platform::testing::Armed(platform::testing::kSoundCoop)) return DSERR_ALLOCATED;
    auto* self = static_cast<SoundDevice*>(this);
    self->window = window;
    self->level = level;
    return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) {
    if (!out || outer || !desc || desc->dwSize < sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    *out = nullptr;
    auto* self = static_cast<SoundDevice*>(this);
    if (self->level == 0) return DSERR_PRIOLEVELNEEDED;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        // A primary buffer comes without size or format; the format is set afterwards through
        // SetFormat.
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        if (platform::testing::Armed(platform::testing::kSoundPrimary)) return DSERR_ALLOCATED;
        // The figures depend on each other: 2 channels of 16 bits make a block of 4 bytes, and
        // 22050 blocks a second make 88200 bytes.
        WAVEFORMATEX mix{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
        *out = new SoundBuffer(self->mixer, desc->dwFlags, mix, 0);
        return DS_OK;
    }
    if (!ValidFormat(desc->lpwfxFormat)) return DSERR_BADFORMAT;
    // At least one whole block, so that later position arithmetic has a size other than zero to
    // divide by.
    if (desc->dwBufferBytes < desc->lpwfxFormat->nBlockAlign || desc->dwBufferBytes > kMaxBufferBytes)
        return DSERR_INVALIDPARAM;
    if (platform::testing::Armed(platform::testing::kSoundBuffer)) return DSERR_OUTOFMEMORY;
    auto* buffer = new SoundBuffer(self->mixer, desc->dwFlags, *desc->lpwfxFormat, desc->dwBufferBytes);
    // Secondary buffers are registered with the mixer; the primary branch above returns without
    // doing so.
    self->mixer->Add(buffer);
    *out = buffer;
    return DS_OK;
}

// ---- Buffers ----------------------------------------------------------------

IDirectSoundBuffer::~IDirectSoundBuffer() = default;

// Which extra interface a buffer offers depends on its kind and creation flags: the listener needs
// a primary with DSBCAPS_CTRL3D, the 3D buffer a secondary with the same flag, and notifications a
// secondary with DSBCAPS_CTRLPOSITIONNOTIFY. Each successful call creates a new interface object
// on the same buffer, and on failure the caller gets a null pointer.
HRESULT IDirectSoundBuffer::QueryInterface(REFIID iid, LPVOID* out) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    SoundBuffer* self = Impl(this);
    if (iid == IID_IDirectSound3DListener && self->primary && (self->flags & DSBCAPS_CTRL3D)) {
        *out = static_cast<IDirectSound3DListener*>(new ListenerInterface(self));
        return DS_OK;
    }
    if (iid == IID_IDirectSound3DBuffer && !self->primary && (self->flags & DSBCAPS_CTRL3D)) {
        *out = static_cast<IDirectSound3DBuffer*>(new Sound3DBufferInterface(self));
        return DS_OK;
    }
    if (iid == IID_IDirectSoundNotify && !self->primary && (self->flags & DSBCAPS_CTRLPOSITIONNOTIFY)) {
        *out = static_cast<IDirectSoundNotify*>(new NotifyInterface(self));
        return DS_OK;
    }
    return DSERR_NOINTERFACE;
}

HRESULT IDirectSoundBuffer::GetCaps(DWORD* flags) {
    if (!flags) return DSERR_INVALIDPARAM;
    *flags = Impl(this)->flags;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
    SoundBuffer* self = Impl(this);
    if (!self->primary) return DSERR_INVALIDCALL;
    if (!ValidFormat(format)) return DSERR_BADFORMAT;
    std::lock_guard guard(self->mixer->lock);
    self->format = *format;
    // cbSize announces extra bytes behind the structure. The copy takes the structure alone, so
    // the count has to be zero.
    self->format.cbSize = 0;
    return DS_OK;
}

// Starts at the stored cursor, which Stop and SetCurrentPosition leave behind, so a stopped buffer
// resumes where it was. On a buffer that is already playing, only the looping state changes and
// the sound is not restarted.
HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
    SoundBuffer* self = Impl(this);
    std::lock_guard guard(self->mixer->lock);
    if (self->primary) {
        self->playing = true;  // the mix always runs; a primary only reports it
        self->looping = (flags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }
    if (self->lost) return DSERR_BUFFERLOST;
    bool loop = (flags & DSBPLAY_LOOPING) != 0;
    if (self->playing) {
        self->looping = loop;
        if (loop) self->feedEnded = false;
        return DS_OK;
    }
    self->looping = loop;
    // The cursor equals the data size after a one-shot has run out. Looping play wraps it to 0
    // first, so the source does not start past the data.
    if (self->cursor >= self->data.size()) {
        if (!loop) return DS_OK;  // a one-shot that played to its end stays there
        self->cursor = 0;
    }
    self->playing = true;
    self->StartSource();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
    SoundBuffer* self = Impl(this);
    std::lock_guard guard(self->mixer->lock);
    if (self->primary) {
        self->playing = false;
        return DS_OK;
    }
    if (!self->playing) return DS_OK;
    // The position is read before FlushSource touches the source, and the result is where a later
    // Play resumes.
    self->cursor = self->PlayPosition();
    // With 1000 bytes and a position of 1000, a looping buffer is stored as 0 and a one-shot as
    // 1000, which Play then takes as finished.
    if (self->cursor >= self->data.size())
        self->cursor = self->looping ? 0 : static_cast<DWORD>(self->data.size());
    self->FlushSource();
    self->Finish();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
    if (!status) return DSERR_INVALIDPARAM;
    SoundBuffer* self = Impl(this);
    std::lock_guard guard(self->mixer->lock);
    *status = 0;
    // Looping is reported only together with playing; a stopped buffer shows neither, even if its
    // looping field is still set.
    if (self->playing) *status |= DSBSTATUS_PLAYING | (self->looping ? DSBSTATUS_LOOPING : 0);
    if (self->lost) *status |= DSBSTATUS_BUFFERLOST;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
    SoundBuffer* self = Impl(this);
    if (self->primary) return DSERR_INVALIDCALL;
    if (platform::testing::Armed(platform::testing::kSoundPosition)) return DSERR_GENERIC;
    std::lock_guard guard(self->mixer->lock);
    const DWORD size = static_cast<DWORD>(self->data.size());
    // The play position may equal the size at the end of a one-shot, and the modulo then reports
    // it as 0. Primaries, created with no data, have been turned away above, so the division has a
    // real size.
    DWORD play = self->PlayPosition();
    if (playCursor) *playCursor = play % size;
    // While playing, the write cursor is the feed position, the point up to which data has been
    // taken for output. When stopped, both cursors are the same.
    if (writeCursor) *writeCursor = (self->playing ? self->feedPosition : play) % size;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
    SoundBuffer* self = Impl(this);
    if (self->primary) return DSERR_INVALIDCALL;
    std::lock_guard guard(self->mixer->lock);
    if (position >= self->data.size()) return DSERR_INVALIDPARAM;
    // Rounds down to a whole block, since a start inside one would split a sample or swap the
    // channels: with blocks of 4 bytes, 1003 becomes 1000.
    position -= position % self->format.nBlockAlign;
    if (self->playing) {
        // Flushing first drops the sound queued from the old position; the source then starts
        // again from the new cursor.
        self->FlushSource();
        self->cursor = position;
        self->StartSource();
    } else {
        self->cursor = position;
    }
    return DS_OK;
}

// Hands out pointers straight into the buffer's data, in two parts when the range runs past the
// end. With 1000 bytes, offset 900 and length 300, part 1 is 100 bytes at 900 and part 2 is 200
// bytes at 0.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                                 DWORD* bytes2, DWORD flags) {
    SoundBuffer* self = Impl(this);
    if (self->primary) return DSERR_INVALIDCALL;
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    std::lock_guard guard(self->mixer->lock);
    const DWORD size = static_cast<DWORD>(self->data.size());
    // The test switch works once: it is disarmed here, but the buffer stays lost until Restore
    // succeeds.
    if (platform::testing::Armed(platform::testing::kSoundLost)) {
        platform::testing::Disarm(platform::testing::kSoundLost);
        self->lost = true;
    }
    if (self->lost) return DSERR_BUFFERLOST;
    // The flag overrides the caller's offset. The modulo matters for a finished one-shot, whose
    // cursor equals the size and would fail the range check below.
    if (flags & DSBLOCK_FROMWRITECURSOR)
        offset = self->playing ? self->feedPosition % size : self->cursor % size;
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // One lock at a time; a second Lock fails until Unlock has accepted the first.
    if (self->locked) return DSERR_INVALIDCALL;
    DWORD first = std::min(bytes, size - offset);
    *part1 = self->data.data() + offset;
    *bytes1 = first;
    if (part2) *part2 = bytes > first ? self->data.data() : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    // A range that wraps needs both second-part pointers. The test comes before locked is set, so
    // the failed call leaves nothing to unlock, although the first part's outputs have been
    // written.
    if (bytes > first && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
    self->locked = true;
    return DS_OK;
}

// Nothing is copied back, because the caller wrote into the data itself. Parts that do not lie in
// the buffer are refused, and the buffer then stays locked.
HRESULT IDirectSoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
    SoundBuffer* self = Impl(this);
    std::lock_guard guard(self->mixer->lock);
    if (!self->locked) return DSERR_INVALIDCALL;
    uint8_t* begin = self->data.data();
    uint8_t* end = begin + self->data.size();
    auto inside = [&](LPVOID p, DWORD n) {
        auto* b = static_cast<uint8_t*>(p);
        // An empty part passes whatever its pointer is, since Lock gives a null second part when
        // nothing wraps. Comparing n with the bytes left avoids adding an unchecked length to a
        // pointer.
        return n == 0 || (b >= begin && b <= end && n <= static_cast<size_t>(end - b));
    };
    if (!inside(part1, bytes1) || !inside(part2, bytes2)) return DSERR_INVALIDPARAM;
    self->locked = false;
    return DS_OK;
}

// Clears the lost mark and leaves the data as it is; playback does not start again by itself.
HRESULT IDirectSoundBuffer::Restore() {
    SoundBuffer* self = Impl(this);
    if (platform::testing::Armed(platform::testing::kSoundRestore)) return DSERR_BUFFERLOST;
    std::lock_guard guard(self->mixer->lock);
    self->lost = false;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
    SoundBuffer* self = Impl(this);
    // The control must have been requested at creation, and a primary is refused even with the
    // flag.
    if (!(self->flags & DSBCAPS_CTRLVOLUME) || self->primary) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard guard(self->mixer->lock);
    self->volume = volume;
    self->ApplyGain();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) {
    SoundBuffer* self = Impl(this);
    if (!volume) return DSERR_INVALIDPARAM;
    if (!(self->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    std::lock_guard guard(self->mixer->lock);
    *volume = self->volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
    SoundBuffer* self = Impl(this);
    if (!(self->flags & DSBCAPS_CTRLPAN) || self->primary) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    std::lock_guard guard(self->mixer->lock);
    self->pan = pan;
    // Pan goes through ApplySpatial, the same path the 3D settings take, while volume goes through
    // ApplyGain.
    self->ApplySpatial();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan) {
    SoundBuffer* self = Impl(this);
    if (!pan) return DSERR_INVALIDPARAM;
    if (!(self->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    std::lock_guard guard(self->mixer->lock);
    *pan = self->pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
    SoundBuffer* self = Impl(this);
    if (!(self->flags & DSBCAPS_CTRLFREQUENCY) || self->primary) return DSERR_CONTROLUNAVAIL;
    // Replaced before the range check, because DSBFREQUENCY_ORIGINAL is 0 and would be refused as
    // too low. A 22050 Hz buffer goes back to 22050.
    if (frequency == DSBFREQUENCY_ORIGINAL) frequency = self->format.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard guard(self->mixer->lock);
    self->frequency = frequency;
    self->ApplyPitch();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency) {
    SoundBuffer* self = Impl(this);
    if (!frequency) return DSERR_INVALIDPARAM;
    if (!(self->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    std::lock_guard guard(self->mixer->lock);
    *frequency = self->frequency;
    return DS_OK;
}

// ---- 3D buffer --------------------------------------------------------------

IDirectSound3DBuffer::~IDirectSound3DBuffer() = default;

namespace {

// Common path of the 3D setters, which check their own values first. It checks the apply mode,
// runs the change on the buffer's spatial settings under the mixer lock, and passes the result on
// to the source only if the change succeeded.
template <typename Change>
HRESULT Change3D(IDirectSound3DBuffer* interface, DWORD apply, Change change) {
    if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED) return DSERR_INVALIDPARAM;
    SoundBuffer* buffer = static_cast<Sound3DBufferInterface*>(interface)->buffer;
    std::lock_guard guard(buffer->mixer->lock);
    HRESULT result = change(buffer->spatial);
    if (SUCCEEDED(result)) {
        // Deferred settings are applied at once too: the game never commits.
        buffer->ApplySpatial();
        buffer->ApplyGain();
    }
    return result;
}

// Keeps NaN and infinity out of the stored vectors and out of OpenAL.
bool Finite(float a, float b, float c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

}  // namespace

HRESULT IDirectSound3DBuffer::SetMode(DWORD mode, DWORD apply) {
    // The modes are numbered from 0 up to DS3DMODE_DISABLE, so one comparison covers the range.
    if (mode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
    return Change3D(this, apply, [&](platform::sound::Spatial& s) {
        s.mode = mode;
        return DS_OK;
    });
}

HRESULT IDirectSound3DBuffer::SetConeAngles(DWORD inside, DWORD outside, DWORD apply) {
    // Full cone angles in degrees. Equal angles are allowed and leave no transition zone between
    // inside and outside.
    if (inside > 360 || outside > 360 || inside > outside) return DSERR_INVALIDPARAM;
    return Change3D(this, apply, [&](platform::sound::Spatial& s) {
        s.coneInside = inside;
        s.coneOutside = outside;
        return DS_OK;
    });
}

HRESULT IDirectSound3DBuffer::SetConeOutsideVolume(LONG volume, DWORD apply) {
    // In hundredths of a decibel, as for SetVolume: -600 means 6 dB quieter.
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    return Change3D(this, apply, [&](platform::sound::Spatial& s) {
        s.coneOutsideVolume = volume;
        return DS_OK;
    });
}

HRESULT IDirectSound3DBuffer::SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    if (!Finite(x, y, z)) return DSERR_INVALIDPARAM;
    return Change3D(this, apply, [&](platform::sound::Spatial& s) {
        s.coneDirection[0] = x;
        s.coneDirection[1] = y;
        s.coneDirection[2] = z;
        return DS_OK;
    });
}

HRESULT IDirectSound3DBuffer::SetMinDistance(D3DVALUE distance, DWORD apply) {
    // Written as !(distance > 0) so that NaN, which fails every comparison, is refused along with
    // zero and negative values.
    if (!(distance > 0.0f) || !std::isfinite(distance)) return DSERR_INVALIDPARAM;
    return Change3D(this, apply, [&](platform::sound::Spatial& s) {
        s.minDistance = distance;
        return DS_OK;
    });
}

HRESULT IDirectSound3DBuffer::SetMaxDistance(D3DVALUE distance, DWORD apply) {
    // Not compared with the minimum distance, so the two can be set in either order.
    if (!(distance > 0.0f) || !std::isfinite(distance)) return DSERR_INVALIDPARAM;
    return Change3D(this, apply, [&](platform::sound::Spatial& s) {
        s.maxDistance = distance;
        return DS_OK;
    });
}

HRESULT IDirectSound3DBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    if (!Finite(x, y, z)) return DSERR_INVALIDPARAM;
    return Change3D(this, apply, [&](platform::sound::Spatial& s) {
        // Stored in DirectSound's own axes, without the sign change on z that the listener methods
        // make when they call OpenAL directly.
        s.position[0] = x;
        s.position[1] = y;
        s.position[2] = z;
        return DS_OK;
    });
}

// ---- Listener ---------------------------------------------------------------

IDirectSound3DListener::~IDirectSound3DListener() = default;

HRESULT IDirectSound3DListener::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) {
    if (apply > DS3D_DEFERRED || !Finite(x, y, z)) return DSERR_INVALIDPARAM;
    SoundBuffer* primary = static_cast<ListenerInterface*>(this)->primary;
    std::lock_guard guard(primary->mixer->lock);
    // DirectSound's axes are left-handed and OpenAL's right-handed, so z changes sign: (1, 2, 3)
    // becomes (1, 2, -3). Nothing is kept on the primary buffer; the value goes directly to the
    // current context's listener, for deferred calls too.
    alListener3f(AL_POSITION, x, y, -z);
    return DS_OK;
}

HRESULT IDirectSound3DListener::SetOrientation(D3DVALUE fx, D3DVALUE fy, D3DVALUE fz, D3DVALUE tx,
                                               D3DVALUE ty, D3DVALUE tz, DWORD apply) {
    if (apply > DS3D_DEFERRED || !Finite(fx, fy, fz) || !Finite(tx, ty, tz)) return DSERR_INVALIDPARAM;
    // A front vector of length zero names no direction.
    if (fx == 0 && fy == 0 && fz == 0) return DSERR_INVALIDPARAM;
    SoundBuffer* primary = static_cast<ListenerInterface*>(this)->primary;
    std::lock_guard guard(primary->mixer->lock);
    // AL_ORIENTATION takes the front vector and then the top vector in one array, with z negated
    // in both to match the position.
    const ALfloat orientation[6] = {fx, fy, -fz, tx, ty, -tz};
    alListenerfv(AL_ORIENTATION, orientation);
    return DS_OK;
}

// ---- Notifications ----------------------------------------------------------

IDirectSoundNotify::~IDirectSoundNotify() = default;

// Replaces the whole list, and a count of 0 clears it. The entries are copied, so the caller's
// array need not outlive the call, but the event handles in them are still used afterwards.
HRESULT IDirectSoundNotify::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
    SoundBuffer* buffer = static_cast<NotifyInterface*>(this)->buffer;
    if (count > 0 && !positions) return DSERR_INVALIDPARAM;
    if (platform::testing::Armed(platform::testing::kSoundNotify)) return DSERR_GENERIC;
    std::lock_guard guard(buffer->mixer->lock);
    if (buffer->playing) return DSERR_INVALIDCALL;
    // The whole list is checked before anything is stored, so a bad entry leaves the old
    // notifications in place. DSBPN_OFFSETSTOP stands for the stop itself rather than a byte
    // position, and is therefore exempt from the size check.
    for (DWORD i = 0; i < count; ++i) {
        if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= buffer->data.size())
            return DSERR_INVALIDPARAM;
        if (!positions[i].hEventNotify) return DSERR_INVALIDPARAM;
    }
    buffer->notifications.assign(positions, positions + count);
    // Events are marked only once the list has been accepted, so a refused call marks none.
    for (DWORD i = 0; i < count; ++i) platform::MarkDeviceEvent(positions[i].hEventNotify);
    return DS_OK;
}
