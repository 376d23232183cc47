// Multimedia services: the one millisecond clock, the periodic multimedia
// timer, wave formats, multimedia file I/O, the CD-audio device and the
// auxiliary audio volumes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/windows.h"

// Milliseconds since the platform started; wraps at 2^32. Real time on the
// window backend, virtual time on the headless backend.
DWORD timeGetTime();

using DWORD_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using MMRESULT = UINT;

// ---- Multimedia timer -----------------------------------------------------

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

// Starts a timer whose callback runs once per elapsed delay (TIME_PERIODIC)
// or once (TIME_ONESHOT); returns its id, or 0 when it cannot be started.
// Callbacks that fall behind are delivered late but none is lost: after a
// stall the missed ones follow back to back. On the window backend they run
// on the timer's own thread; on the headless backend they follow the virtual
// clock and run on the thread that moves it, so a run paces the same every
// time. Test control "timer.create" makes the start fail.
MMRESULT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Stops the timer; once it returns, no callback of that timer runs.
MMRESULT timeKillEvent(UINT timerId);

// ---- Wave formats ---------------------------------------------------------

constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;  // extra format bytes that follow the record
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// ---- Multimedia file I/O (RIFF files) --------------------------------------

using FOURCC = DWORD;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<uint8_t>(a)) |
           (static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = 258;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
constexpr MMRESULT MMIOERR_INVALIDFILE = 272;

constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;

struct PlatformMmio;
using HMMIO = PlatformMmio*;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;      // form type of RIFF and LIST chunks
    DWORD dwDataOffset;  // file offset of the chunk's data
    DWORD dwFlags;
};

// The state of a file's I/O buffer, handed out by mmioGetInfo and written
// back by mmioSetInfo. Only the buffer fields are used.
struct MMIOINFO {
    DWORD dwFlags;
    char* pchBuffer;
    LONG cchBuffer;
    char* pchNext;     // next byte to read
    char* pchEndRead;  // end of the valid bytes
    LONG lBufOffset;   // file offset of pchBuffer
    MMRESULT wErrorRet;
};

// Opens for reading only (MMIO_READ, optionally MMIO_ALLOCBUF); null on
// failure with info->wErrorRet set when info is given.
HMMIO mmioOpenA(LPSTR path, MMIOINFO* info, DWORD flags);
#define mmioOpen mmioOpenA
MMRESULT mmioClose(HMMIO file, UINT flags);
// Bytes read (0 at the end), -1 on failure.
LONG mmioRead(HMMIO file, char* buffer, LONG bytes);
// origin SEEK_SET / SEEK_CUR / SEEK_END; the new offset or -1.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Reads the chunk header at the current offset, or with MMIO_FINDCHUNK /
// MMIO_FINDRIFF / MMIO_FINDLIST searches for `chunk`'s id (and form type)
// inside `parent`. A chunk that reaches past its parent or the file is invalid.
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Moves to the end of the chunk (padded to an even size).
MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags);
MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT flags);
MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags);
// Refills the I/O buffer from the offset info->pchNext stands at (MMIO_READ).
MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags);

// ---- Media control interface: the CD-audio device -------------------------
//
// One device type, "cdaudio". The disc is the folder "music" of the install
// folder the registry names: track 1 is the data track (the game itself),
// tracks 2 to 99 are the audio files "track02.*" to "track99.*" (WAV, FLAC,
// Ogg or anything else the decoder reads), numbered without gaps. Without
// that folder there is no drive and opening fails. A play runs on the
// platform clock, so on the headless backend it follows the virtual clock;
// its sound goes to the sound mix (and so to the headless capture).
// Only a play that reaches its end sends MM_MCINOTIFY (MCI_NOTIFY_SUCCESSFUL,
// lParam = the device id) to its callback window; a play that is stopped,
// replaced by another play or closed sends nothing.

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// MM_MCINOTIFY (windows.h) carries this in wParam and the device id in lParam.
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;

constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;

constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;

constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
constexpr DWORD MCI_STATUS_MODE = 0x00000004;

constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;

constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_FORMAT_TMSF = 10;

// Positions in TMSF: track, minute, second and frame (75 to a second), one byte each.
constexpr DWORD MCI_MAKE_TMSF(BYTE track, BYTE minute, BYTE second, BYTE frame) {
    return static_cast<DWORD>(track) | (static_cast<DWORD>(minute) << 8) |
           (static_cast<DWORD>(second) << 16) | (static_cast<DWORD>(frame) << 24);
}
constexpr BYTE MCI_TMSF_TRACK(DWORD tmsf) {
    return static_cast<BYTE>(tmsf);
}
constexpr BYTE MCI_TMSF_MINUTE(DWORD tmsf) {
    return static_cast<BYTE>(tmsf >> 8);
}
constexpr BYTE MCI_TMSF_SECOND(DWORD tmsf) {
    return static_cast<BYTE>(tmsf >> 16);
}
constexpr BYTE MCI_TMSF_FRAME(DWORD tmsf) {
    return static_cast<BYTE>(tmsf >> 24);
}

constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_HARDWARE = 262;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_DEVICE_OPEN = 265;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 284;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;  // with MCI_NOTIFY: the window (HWND) that is told
};

struct MCI_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;  // out
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};
using MCI_OPEN_PARMS = MCI_OPEN_PARMSA;

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

struct MCI_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};

struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;  // out
    DWORD dwItem;
    DWORD dwTrack;
};

// MCI_OPEN takes MCI_OPEN_PARMS (only MCI_OPEN_TYPE "cdaudio"); MCI_PLAY
// MCI_PLAY_PARMS (MCI_FROM, MCI_TO, MCI_NOTIFY); MCI_SET MCI_SET_PARMS
// (MCI_SET_TIME_FORMAT: milliseconds or TMSF); MCI_STATUS MCI_STATUS_PARMS
// (number of tracks, position, mode); MCI_STOP and MCI_CLOSE MCI_GENERIC_PARMS (or none). Returns 0 on
// success, else an MCIERR_* code. MCI_NOTIFY is honoured by MCI_PLAY only.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
#define mciSendCommand mciSendCommandA

// ---- Auxiliary audio devices (mixer lines) ---------------------------------
//
// Device 0 is the line input; device 1, present while a CD drive is (see
// above), is the CD audio. A volume is one value, left channel in the low
// 16 bits and right in the high 16 bits, 0 silent to 0xFFFF full; volumes
// are kept for the user (in the registry), as a system mixer keeps them.

constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;

constexpr WORD AUXCAPS_CDAUDIO = 1;
constexpr WORD AUXCAPS_AUXIN = 2;
constexpr DWORD AUXCAPS_VOLUME = 0x0001;
constexpr DWORD AUXCAPS_LRVOLUME = 0x0002;

constexpr int MAXPNAMELEN = 32;

struct AUXCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[MAXPNAMELEN];
    WORD wTechnology;  // AUXCAPS_CDAUDIO or AUXCAPS_AUXIN
    WORD wReserved1;
    DWORD dwSupport;  // AUXCAPS_VOLUME | AUXCAPS_LRVOLUME
};
using AUXCAPS = AUXCAPSA;

UINT auxGetNumDevs();
MMRESULT auxGetDevCapsA(UINT_PTR device, AUXCAPSA* caps, UINT size);
#define auxGetDevCaps auxGetDevCapsA
MMRESULT auxGetVolume(UINT device, DWORD* volume);
MMRESULT auxSetVolume(UINT device, DWORD volume);
