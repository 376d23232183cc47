// RIFF file reading with an I/O buffer, as the wave reader expects of the
// multimedia file services. Read only: the game never writes RIFF files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/mmsystem.h"

// An open file. The position is the one offset that reads, seeks and chunk calls share; the
// descriptor's own offset is not used. The buffer is a separate window on the file, filled only by
// mmioAdvance and lent to the caller through MMIOINFO, so its size must not change while the file
// is open.
struct PlatformMmio {
    int fd = -1;
    int64_t size = 0;
    int64_t position = 0;  // logical offset of the next byte
    std::vector<char> buffer;
    int64_t bufferStart = 0;  // file offset of buffer[0]
    size_t bufferValid = 0;
};

namespace {

constexpr size_t kBufferSize = 8192;

// Reads up to `bytes` at `offset`; the count read, -1 on an error.
ssize_t ReadAt(HMMIO file, char* out, size_t bytes, int64_t offset) {
    // A short read is continued from where it stopped, and only a zero count means the end of the
    // file. The file's position is not moved; callers do that once they accept the result.
    size_t done = 0;
    while (done < bytes) {
        ssize_t n = ::pread(file->fd, out + done, bytes - done, offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// All or nothing: the position moves only when every byte was read, so a failed read can be
// followed by another attempt at the same place.
bool ReadExact(HMMIO file, void* out, size_t bytes) {
    if (file->position < 0 || file->position + static_cast<int64_t>(bytes) > file->size) return false;
    if (ReadAt(file, static_cast<char*>(out), bytes, file->position) != static_cast<ssize_t>(bytes))
        return false;
    file->position += static_cast<int64_t>(bytes);
    return true;
}

// Reads the chunk header at the current offset into `chunk`.
MMRESULT ReadChunkHeader(HMMIO file, MMCKINFO* chunk, int64_t limit) {
    uint32_t header[2];
    // Too little room for the 8-byte header means the parent has no more chunks; this is how a
    // search in mmioDescend ends.
    if (file->position + 8 > limit || !ReadExact(file, header, sizeof header)) return MMIOERR_CHUNKNOTFOUND;
    chunk->ckid = header[0];
    chunk->cksize = header[1];
    chunk->fccType = 0;
    chunk->dwFlags = 0;
    // The data starts right after the size field, so for RIFF and LIST it includes the 4-byte
    // type. A RIFF header at offset 0 gives data offset 8 and leaves the position at 12.
    chunk->dwDataOffset = static_cast<DWORD>(file->position);
    // A chunk may not reach past its parent (or the file).
    if (static_cast<int64_t>(chunk->dwDataOffset) + chunk->cksize > limit) return MMIOERR_INVALIDFILE;
    if (chunk->ckid == FOURCC_RIFF || chunk->ckid == FOURCC_LIST) {
        if (chunk->cksize < 4 || !ReadExact(file, &chunk->fccType, 4)) return MMIOERR_INVALIDFILE;
    }
    return MMSYSERR_NOERROR;
}

}  // namespace

HMMIO mmioOpenA(LPSTR path, MMIOINFO* info, DWORD flags) {
    auto fail = [&](MMRESULT code) -> HMMIO {
        if (info) info->wErrorRet = code;
        return nullptr;
    };
    if (!path || (flags & 0x3) != MMIO_READ) return fail(MMIOERR_CANNOTOPEN);
    std::string host = platform::ResolvePath(path);
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(MMIOERR_CANNOTOPEN);
    struct stat st {};
    // Only a regular file has a size that can serve as the limit for reads and chunks. It is taken
    // once, here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(MMIOERR_CANNOTOPEN);
    }
    auto* file = new PlatformMmio;
    file->fd = fd;
    file->size = st.st_size;
    file->buffer.resize(kBufferSize);
    if (info) info->wErrorRet = MMSYSERR_NOERROR;
    return file;
}

MMRESULT mmioClose(HMMIO file, UINT) {
    if (!file) return MMIOERR_CANNOTOPEN;
    ::close(file->fd);
    delete file;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO file, char* buffer, LONG bytes) {
    if (!file || bytes < 0 || (!buffer && bytes > 0)) return -1;
    // Seeking past the end is allowed, so this check must come before the subtraction below, which
    // would otherwise go negative.
    if (file->position >= file->size) return 0;
    size_t wanted = static_cast<size_t>(std::min<int64_t>(bytes, file->size - file->position));
    ssize_t n = ReadAt(file, buffer, wanted, file->position);
    if (n < 0) return -1;
    file->position += n;
    return static_cast<LONG>(n);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
    if (!file) return -1;
    int64_t base = origin == SEEK_SET   ? 0
                   : origin == SEEK_CUR ? file->position
                   : origin == SEEK_END ? file->size
                                        : -1;
    // An unknown origin was mapped to -1 above and is refused here, with the position unchanged.
    if (base < 0) return -1;
    int64_t target = base + offset;
    // The new offset is returned as a LONG, hence the upper bound. The sum is made in 64 bits, so
    // it cannot wrap before the test.
    if (target < 0 || target > 0x7FFFFFFF) return -1;
    file->position = target;
    return static_cast<LONG>(target);
}

// Without a find flag, takes the chunk at the current position. With one, walks the chunks at this
// level, without entering lists, until one matches or the parent's end is reached. A failed search
// leaves the position where it stopped, so the caller must seek back before searching for
// something else.
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
    if (!file || !chunk) return MMIOERR_CANNOTREAD;
    int64_t limit = file->size;
    if (parent) limit = std::min<int64_t>(limit, static_cast<int64_t>(parent->dwDataOffset) + parent->cksize);
    UINT find = flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    if (!find) return ReadChunkHeader(file, chunk, limit);
    // For a RIFF or LIST search the caller gives the type in fccType; for a plain chunk, the id in
    // ckid. Both are copied before the loop, and the caller's structure is written only on a
    // match.
    FOURCC wantId = find == MMIO_FINDRIFF ? FOURCC_RIFF : find == MMIO_FINDLIST ? FOURCC_LIST : chunk->ckid;
    FOURCC wantType = chunk->fccType;
    for (;;) {
        MMCKINFO found{};
        MMRESULT result = ReadChunkHeader(file, &found, limit);
        if (result != MMSYSERR_NOERROR) return result;
        bool match = found.ckid == wantId && (find == MMIO_FINDCHUNK || found.fccType == wantType);
        if (match) {
            *chunk = found;
            return MMSYSERR_NOERROR;
        }
        // Chunks are padded to an even length that cksize does not count: data at 20 with size 5
        // puts the next header at 26. Counting from the data offset also makes up for a type
        // already read.
        file->position = static_cast<int64_t>(found.dwDataOffset) + found.cksize + (found.cksize & 1);
    }
}

MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT) {
    if (!file || !chunk) return MMIOERR_CANNOTSEEK;
    // Worked out from the chunk alone, so it does not matter how much of the chunk was read.
    file->position = static_cast<int64_t>(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
    return MMSYSERR_NOERROR;
}

MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT) {
    if (!file || !info) return MMIOERR_CANNOTREAD;
    // The buffer serves reads from the logical offset on; outside it, it
    // starts empty there and the next mmioAdvance fills it.
    int64_t into = file->position - file->bufferStart;
    // A position exactly at the end of the valid bytes still counts as inside: pchNext then equals
    // pchEndRead, which tells the caller to advance.
    if (into < 0 || into > static_cast<int64_t>(file->bufferValid)) {
        file->bufferStart = file->position;
        file->bufferValid = 0;
        into = 0;
    }
    *info = MMIOINFO{};
    info->pchBuffer = file->buffer.data();
    info->cchBuffer = static_cast<LONG>(file->buffer.size());
    info->pchNext = file->buffer.data() + into;
    info->pchEndRead = file->buffer.data() + file->bufferValid;
    info->lBufOffset = static_cast<LONG>(file->bufferStart);
    return MMSYSERR_NOERROR;
}

// Carries the caller's progress back into the file: with the buffer at 8192 and pchNext 100 bytes
// in, the position becomes 8292. Until this or mmioAdvance is called, bytes taken through pchNext
// do not move the position.
MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT) {
    if (!file || !info || info->pchBuffer != file->buffer.data()) return MMIOERR_CANNOTREAD;
    int64_t into = info->pchNext - info->pchBuffer;
    if (into < 0 || into > static_cast<int64_t>(file->bufferValid)) return MMIOERR_CANNOTREAD;
    file->position = file->bufferStart + into;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags) {
    if (!file || !info || flags != MMIO_READ) return MMIOERR_CANNOTREAD;
    // The caller's progress is stored first, because the refill starts at the position. Bytes not
    // yet consumed are therefore read again, not lost.
    if (mmioSetInfo(file, info, 0) != MMSYSERR_NOERROR) return MMIOERR_CANNOTREAD;
    ssize_t n = file->position < file->size
                    ? ReadAt(file, file->buffer.data(), file->buffer.size(), file->position)
                    : 0;
    if (n < 0) return MMIOERR_CANNOTREAD;
    file->bufferStart = file->position;
    // At the end of the file this is 0, so pchNext equals pchEndRead after the call and the caller
    // can see that nothing is left.
    file->bufferValid = static_cast<size_t>(n);
    return mmioGetInfo(file, info, 0);
}
