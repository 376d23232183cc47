// The sound library's reader of PCM sample data: a RIFF WAVE file through the
// multimedia file services, or the audio stream of an open AVI file. Reads and
// seeks are in bytes of sample data, always on whole blocks, and never pass
// the end of the data.
#pragma once

#include <cstdint>

#include "platform/mmsystem.h"
#include "platform/vfw.h"

class WaveSource {
  public:
    enum Kind : int { kNone = 0, kFile = 1, kAviStream = 2 };

    WaveSource();
    ~WaveSource();
    WaveSource(const WaveSource&) = delete;
    WaveSource& operator=(const WaveSource&) = delete;

    // 1 when a RIFF WAVE file was opened and positioned at its sample data.
    int OpenFile(const char* path);
    // 1 when the AVI audio stream carries PCM. The source holds a reference
    // to the stream until Close, so it may outlive the file's own.
    int OpenAviStream(PAVISTREAM stream);
    void Close();

    int Seek(uint32_t bytePosition);
    // Buffered read (file or AVI stream); the bytes read, 0 on failure or at the end.
    uint32_t Read(void* buffer, uint32_t bytes);
    // Unbuffered read of a file source in one call.
    uint32_t ReadDirect(void* buffer, uint32_t bytes);

    uint32_t GetDataSize() const { return dataSize; }
    uint32_t GetBytesPerSecond() const { return bytesPerSecond; }
    uint32_t GetRemaining() const { return dataSize - position; }
    uint32_t GetPosition() const { return position; }
    uint8_t GetSilenceByte() const;
    // The format record as read: a WAVEFORMATEX and its extra bytes; null when closed.
    const WAVEFORMATEX* GetFormat() const { return format; }
    MMRESULT GetLastError() const { return error; }
    int GetKind() const { return kind; }

  private:
    int SeekFile(uint32_t p);
    int Fail(MMRESULT code);

    WAVEFORMATEX* format = nullptr;
    HMMIO file = nullptr;
    MMCKINFO riffChunk{};
    MMCKINFO formatChunk{};
    // Its size field also counts the bytes still to be read from a file.
    MMCKINFO dataChunk{};
    MMRESULT error = 0;
    PAVISTREAM aviStream = nullptr;  // referenced while open
    uint32_t position = 0;
    uint32_t blockAlign = 0;
    uint32_t bytesPerSecond = 0;
    uint32_t dataSize = 0;
    int kind = kNone;
};
