// Multimedia services: the one millisecond clock.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/windows.h"

// Milliseconds since the platform started; wraps at 2^32. Real time on the
// window backend, virtual time on the headless backend.
DWORD timeGetTime();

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

using MMRESULT = UINT;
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
