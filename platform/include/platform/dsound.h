// DirectSound subset: the device, primary and secondary buffers, 3D buffers,
// the 3D listener and position notifications. Volumes are in hundredths of a
// decibel (0 full, -10000 silent), frequencies in samples per second.
#pragma once

#include "platform/ddraw.h"  // PlatformObject
#include "platform/mmsystem.h"

// ---- Result codes ---------------------------------------------------------

#define MAKE_DSHRESULT(code) static_cast<HRESULT>(0x88780000u | (code))
// Success is plain zero, while the DSERR_ values are negative. MAKE_DSHRESULT puts its code in the
// low 16 bits, so DSERR_BUFFERLOST, code 150, is 0x88780096.
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DSERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DSERR_ALLOCATED = MAKE_DSHRESULT(10);
// Concerns a control that the buffer was not created with; the DSBCAPS_CTRL bits have to be
// requested in the description, as they cannot be added later.
constexpr HRESULT DSERR_CONTROLUNAVAIL = MAKE_DSHRESULT(30);
constexpr HRESULT DSERR_INVALIDCALL = MAKE_DSHRESULT(50);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = MAKE_DSHRESULT(70);
constexpr HRESULT DSERR_BADFORMAT = MAKE_DSHRESULT(100);
constexpr HRESULT DSERR_NODRIVER = MAKE_DSHRESULT(120);
// The buffer's memory has been taken away. The usual answer is Restore, then writing the samples
// again, since their old contents do not come back.
constexpr HRESULT DSERR_BUFFERLOST = MAKE_DSHRESULT(150);

// ---- Constants ------------------------------------------------------------

constexpr DWORD DSSCL_NORMAL = 1;
// The levels are successive values, not bits to combine: 1 | 2 would give 3, DSSCL_EXCLUSIVE.
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
// Status is a set of bits. A looping buffer reports playing and looping together, 1 | 4 = 5, so
// test with & rather than ==.
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

// In hundredths of a decibel, -10000 is -100 dB. The scale is logarithmic: about -600 halves the
// amplitude, so a linear slider has to be converted first.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
// Lies below DSBFREQUENCY_MIN on purpose: zero asks for the rate of the buffer's own format, so a
// range check must let it through before clamping to 100.
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;

// The largest DWORD, so it cannot be mistaken for an offset inside a real buffer.
constexpr DWORD DSBPN_OFFSETSTOP = 0xFFFFFFFFu;

constexpr DWORD DS3DMODE_NORMAL = 0;
constexpr DWORD DS3DMODE_HEADRELATIVE = 1;
constexpr DWORD DS3DMODE_DISABLE = 2;
constexpr DWORD DS3D_IMMEDIATE = 0;
constexpr DWORD DS3D_DEFERRED = 1;
constexpr float DS3D_DEFAULTMINDISTANCE = 1.0f;
constexpr float DS3D_DEFAULTMAXDISTANCE = 1000000000.0f;
// A full circle leaves no direction outside the cone, so orientation and outside volume have no
// audible effect until the angles are narrowed.
constexpr DWORD DS3D_DEFAULTCONEANGLE = 360;

// ---- Structures -----------------------------------------------------------

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    // DirectSound wants this to be 0, and lpwfxFormat null, for a primary buffer; its format is
    // set afterwards through SetFormat.
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
};

struct DSBPOSITIONNOTIFY {
    DWORD dwOffset;
    HANDLE hEventNotify;
};

using D3DVALUE = float;

// These ids go to IDirectSoundBuffer::QueryInterface. By DirectSound's rules the listener comes
// from the primary buffer, the other two from a secondary one.
extern const GUID IID_IDirectSound3DListener;
extern const GUID IID_IDirectSound3DBuffer;
extern const GUID IID_IDirectSoundNotify;

// ---- Objects --------------------------------------------------------------

struct IDirectSoundBuffer;

// As with the other objects below, the constructor and destructor are protected: a caller gets one
// from a creating call and cannot declare or delete it itself.
struct IDirectSound : PlatformObject {
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer);

  protected:
    ~IDirectSound() override;
    IDirectSound() = default;
};

// Secondary buffers hold sample data that plays from a play cursor; the
// primary buffer stands for the mix and holds no data of its own.
struct IDirectSoundBuffer : PlatformObject {
    HRESULT QueryInterface(REFIID iid, LPVOID* out);
    HRESULT GetCaps(DWORD* flags);
    HRESULT SetFormat(const WAVEFORMATEX* format);
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    // Stopping does not rewind. To start again from the beginning, call SetCurrentPosition(0)
    // before Play.
    HRESULT Stop();
    HRESULT GetStatus(DWORD* status);
    // The bytes from the play cursor up to the write cursor are already committed to output and
    // must not be changed. Both wrap: in a 1000-byte buffer with play at 900 and write at 100,
    // that span is 200 bytes.
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor);
    HRESULT SetCurrentPosition(DWORD position);
    // Up to two regions: from offset to the end, then from the start.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                 DWORD flags);
    // Takes the pointers that Lock returned and the bytes actually written. Locking 300 bytes at
    // 800 of a 1000-byte buffer gives 200 bytes, then 100 at the start; both parts go back here.
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2);
    HRESULT Restore();
    HRESULT SetVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);
    HRESULT SetPan(LONG pan);
    HRESULT GetPan(LONG* pan);
    HRESULT SetFrequency(DWORD frequency);
    HRESULT GetFrequency(DWORD* frequency);

  protected:
    ~IDirectSoundBuffer() override;
    IDirectSoundBuffer() = default;
};

struct IDirectSound3DBuffer : PlatformObject {
    // apply takes DS3D_IMMEDIATE or DS3D_DEFERRED, here and in the other 3D setters.
    HRESULT SetMode(DWORD mode, DWORD apply);
    HRESULT SetConeAngles(DWORD insideDegrees, DWORD outsideDegrees, DWORD apply);
    HRESULT SetConeOutsideVolume(LONG volume, DWORD apply);
    HRESULT SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply);
    HRESULT SetMinDistance(D3DVALUE distance, DWORD apply);
    HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply);
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply);

  protected:
    ~IDirectSound3DBuffer() override;
    IDirectSound3DBuffer() = default;
};

struct IDirectSound3DListener : PlatformObject {
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply);
    // Front and top describe where the listener faces and which way is up; they should be at right
    // angles, or the top vector has to be adjusted to fit.
    HRESULT SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX, D3DVALUE topY,
                           D3DVALUE topZ, DWORD apply);

  protected:
    ~IDirectSound3DListener() override;
    IDirectSound3DListener() = default;
};

struct IDirectSoundNotify : PlatformObject {
    // Only on a stopped buffer. Each event is signalled when the play cursor
    // passes its offset; DSBPN_OFFSETSTOP events when the buffer stops.
    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions);

  protected:
    ~IDirectSoundNotify() override;
    IDirectSoundNotify() = default;
};

using LPDIRECTSOUND = IDirectSound*;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;
using LPDIRECTSOUND3DBUFFER = IDirectSound3DBuffer*;
using LPDIRECTSOUND3DLISTENER = IDirectSound3DListener*;
using LPDIRECTSOUNDNOTIFY = IDirectSoundNotify*;

// The default output device (driver must be null). DSERR_NODRIVER when there
// is no audio output.
HRESULT DirectSoundCreate(GUID* driver, IDirectSound** out, void* outer);
