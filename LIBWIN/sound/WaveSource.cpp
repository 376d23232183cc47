/*
 * Feeds sample bytes to the players from a WAVE file, read through the multimedia file services,
 * or from an AVI audio stream. An open call reads the format, rejects one with zero rates, records
 * the sizes and sets the kind, on which Seek and Read then branch. For a file, the data chunk's
 * size field counts down as position counts up, and a seek finds the chunk again to restore it. A
 * stream needs position alone, turned into a sample number at each read.
 */
#include "LIBWIN/sound/WaveSource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kPcmFormatBytes = 16;  // tag, channels, rate, bytes per second, block, bits

// A format the players can use: a block, a rate and a data rate above zero.
bool UsableRates(const WAVEFORMATEX& f) {
    // A zero block would also divide by zero in Seek and in the stream branch of Read.
    return f.nBlockAlign != 0 && f.nSamplesPerSec != 0 && f.nAvgBytesPerSec != 0;
}

}  // namespace

WaveSource::WaveSource() = default;

WaveSource::~WaveSource() {
    Close();
}

// Close leaves error alone, so GetLastError still gives the code after a failed open has freed
// everything.
int WaveSource::Fail(MMRESULT code) {
    error = code;
    Close();
    return 0;
}

int WaveSource::OpenFile(const char* path) {
    Close();
    riffChunk = formatChunk = dataChunk = MMCKINFO{};
    position = blockAlign = bytesPerSecond = dataSize = 0;
    error = 0;

    MMIOINFO info{};
    file = mmioOpen(const_cast<char*>(path), &info, MMIO_ALLOCBUF | MMIO_READ);
    if (!file) return Fail(MMIOERR_CANNOTOPEN);

    if (MMRESULT r = mmioDescend(file, &riffChunk, nullptr, 0); r != 0) return Fail(r);
    // The descent names no chunk to look for and enters whatever comes first, so the id and form
    // type are checked here.
    if (riffChunk.ckid != FOURCC_RIFF || riffChunk.fccType != mmioFOURCC('W', 'A', 'V', 'E'))
        return Fail(MMIOERR_INVALIDFILE);

    formatChunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (MMRESULT r = mmioDescend(file, &formatChunk, &riffChunk, MMIO_FINDCHUNK); r != 0) return Fail(r);
    // The 16 PCM bytes must lie inside the chunk, and so must any extra bytes.
    if (formatChunk.cksize < kPcmFormatBytes) return Fail(MMIOERR_INVALIDFILE);
    WAVEFORMATEX head{};
    if (mmioRead(file, reinterpret_cast<char*>(&head), kPcmFormatBytes) != static_cast<LONG>(kPcmFormatBytes))
        return Fail(MMIOERR_CANNOTREAD);
    uint16_t extra = 0;
    // PCM has no count of extra bytes to read. For other tags the count must fit: with 32 extra
    // bytes the chunk needs at least 16 + 2 + 32 = 50.
    if (head.wFormatTag != WAVE_FORMAT_PCM) {
        if (formatChunk.cksize < kPcmFormatBytes + 2) return Fail(MMIOERR_INVALIDFILE);
        if (mmioRead(file, reinterpret_cast<char*>(&extra), 2) != 2) return Fail(MMIOERR_CANNOTREAD);
        if (kPcmFormatBytes + 2 + extra > formatChunk.cksize) return Fail(MMIOERR_INVALIDFILE);
    }
    format = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX) + extra));
    if (!format) return Fail(MMIOERR_OUTOFMEMORY);
    std::memcpy(format, &head, kPcmFormatBytes);
    format->cbSize = extra;
    if (extra && mmioRead(file, reinterpret_cast<char*>(format + 1), extra) != extra)
        return Fail(MMIOERR_CANNOTREAD);
    if (!UsableRates(*format)) return Fail(MMIOERR_INVALIDFILE);
    blockAlign = format->nBlockAlign;
    bytesPerSecond = format->nAvgBytesPerSec;
    mmioAscend(file, &formatChunk, 0);

    kind = kFile;
    // Finds the "data" chunk; a file without one does not open.
    if (!SeekFile(0)) return Fail(error ? error : MMIOERR_INVALIDFILE);
    // Taken straight after the seek to 0, while the chunk's size field is still whole; reads
    // shrink it later.
    dataSize = dataChunk.cksize;
    return 1;
}

// Works on a local record until every check has passed, so a failure leaves the source closed.
// Failures here set no error code; only the return value tells.
int WaveSource::OpenAviStream(PAVISTREAM stream) {
    Close();
    error = 0;
    LONG size = 0;
    // The call without a buffer only asks for the format's size.
    if (!stream || AVIStreamReadFormat(stream, 0, nullptr, &size) != 0 ||
        size < static_cast<LONG>(kPcmFormatBytes) || size > 0xFFFF)
        return 0;
    // At least a whole record, so cbSize is there even when the stream gave 16 bytes.
    size_t bytes = std::max<size_t>(static_cast<size_t>(size), sizeof(WAVEFORMATEX));
    auto* record = static_cast<WAVEFORMATEX*>(std::calloc(1, bytes));
    if (!record) return 0;
    if (AVIStreamReadFormat(stream, 0, record, &size) != 0 || record->wFormatTag != WAVE_FORMAT_PCM ||
        !UsableRates(*record)) {
        std::free(record);
        return 0;
    }
    record->cbSize = 0;
    LONG length = AVIStreamLength(stream);
    // A PCM stream's length is in blocks: 44100 of 4 bytes make 176400. The 64-bit product lets
    // the next test catch a size that 32 bits cannot hold.
    uint64_t total = length > 0 ? static_cast<uint64_t>(length) * record->nBlockAlign : 0;
    if (total > 0xFFFFFFFFu) {
        std::free(record);
        return 0;
    }
    format = record;
    position = 0;
    blockAlign = record->nBlockAlign;
    bytesPerSecond = record->nAvgBytesPerSec;
    dataSize = static_cast<uint32_t>(total);
    kind = kAviStream;
    // A reference of our own: a refill thread may still read the stream
    // when its file is closed first.
    AVIStreamAddRef(stream);
    aviStream = stream;
    return 1;
}

// Can run repeatedly, since each pointer is cleared once freed. Position, sizes and error keep
// their last values.
void WaveSource::Close() {
    kind = kNone;
    std::free(format);
    format = nullptr;
    if (file) mmioClose(file, 0);
    file = nullptr;
    if (aviStream) AVIStreamRelease(aviStream);
    aviStream = nullptr;
}

int WaveSource::SeekFile(uint32_t p) {
    // The RIFF data begins with the four-byte form type, so the search for "data" starts just
    // after it.
    if (mmioSeek(file, static_cast<LONG>(riffChunk.dwDataOffset + 4), SEEK_SET) < 0) {
        error = MMIOERR_CANNOTSEEK;
        return 0;
    }
    MMCKINFO found{};
    found.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (MMRESULT r = mmioDescend(file, &found, &riffChunk, MMIO_FINDCHUNK); r != 0) {
        error = r;
        return 0;
    }
    // Past the end there is nothing left to read.
    p = std::min(p, found.cksize);
    if (mmioSeek(file, static_cast<LONG>(found.dwDataOffset + p), SEEK_SET) < 0) {
        error = MMIOERR_CANNOTSEEK;
        return 0;
    }
    dataChunk = found;
    dataChunk.cksize = found.cksize - p;
    position = p;
    return 1;
}

// Rounds down to a block: with 4-byte blocks, 1002 becomes 1000. Past the end the two kinds
// differ: a file moves to its end and succeeds, a stream returns 0 and stays where it was.
int WaveSource::Seek(uint32_t p) {
    if (kind == kNone) return 0;
    if (kind == kFile) {
        // Past the end nothing is left, whatever the rounding to blocks would give.
        return SeekFile(p >= dataSize ? dataSize : p - p % blockAlign);
    }
    p -= p % blockAlign;
    if (p >= dataSize) return 0;
    position = p;
    return 1;
}

uint32_t WaveSource::Read(void* buffer, uint32_t bytes) {
    if (kind == kAviStream) {
        bytes = std::min(bytes, dataSize - std::min(position, dataSize));
        LONG got = 0;
        if (AVIStreamRead(aviStream, static_cast<LONG>(position / blockAlign),
                          static_cast<LONG>(bytes / blockAlign), buffer, static_cast<LONG>(bytes), &got,
                          nullptr) != 0 ||
            got <= 0)
            return 0;
        // The stream may hand over less than was asked, so position moves by what arrived.
        position += static_cast<uint32_t>(got);
        return static_cast<uint32_t>(got);
    }
    if (kind != kFile) return 0;
    MMIOINFO info{};
    if (mmioGetInfo(file, &info, 0) != 0) {
        error = MMIOERR_CANNOTREAD;
        return 0;
    }
    bytes = std::min(bytes, dataChunk.cksize);
    dataChunk.cksize -= bytes;
    auto* out = static_cast<char*>(buffer);
    for (uint32_t done = 0; done < bytes;) {
        if (info.pchNext == info.pchEndRead) {
            // No new bytes after a refill means the file is shorter than its chunk header claims.
            if (mmioAdvance(file, &info, MMIO_READ) != 0 || info.pchNext == info.pchEndRead) {
                error = MMIOERR_CANNOTREAD;
                mmioSetInfo(file, &info, 0);
                return 0;
            }
        }
        uint32_t run =
            std::min<uint32_t>(bytes - done, static_cast<uint32_t>(info.pchEndRead - info.pchNext));
        std::memcpy(out + done, info.pchNext, run);
        info.pchNext += run;
        done += run;
    }
    // Hands the advanced buffer pointer back; without this the next read would start from the old
    // place.
    mmioSetInfo(file, &info, 0);
    position += bytes;
    return bytes;
}

uint32_t WaveSource::ReadDirect(void* buffer, uint32_t bytes) {
    if (kind != kFile) return 0;
    bytes = std::min(bytes, dataChunk.cksize);
    dataChunk.cksize -= bytes;
    if (mmioRead(file, static_cast<char*>(buffer), static_cast<LONG>(bytes)) != static_cast<LONG>(bytes)) {
        error = MMIOERR_CANNOTREAD;
        return 0;
    }
    position += bytes;
    return bytes;
}

// 8-bit PCM is unsigned with its middle at 0x80; wider samples are signed and rest at 0.
uint8_t WaveSource::GetSilenceByte() const {
    return format && format->wBitsPerSample == 8 ? 0x80 : 0;
}
