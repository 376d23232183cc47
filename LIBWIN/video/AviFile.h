// An AVI file over the platform's AVI services: its first video stream and
// first audio stream, decoded video frames by frame number, and the frame
// and time arithmetic of the video stream. Every operation reports failure by
// returning 0 (or -1 for the frame and time queries).
#pragma once

#include <cstdint>

#include "platform/vfw.h"

class AviFile {
  public:
    static constexpr int kMaxStreams = 5;

    AviFile();
    ~AviFile();
    AviFile(const AviFile&) = delete;
    AviFile& operator=(const AviFile&) = delete;

    int Open(const char* path);
    void Close();
    int OpenFrameReader(BITMAPINFOHEADER* wanted);
    // The packed frame's header and, for 16 and 24-bit frames, its pixel bits.
    int ReadFrame(int32_t frame, BITMAPINFOHEADER** header, uint8_t** bits);
    int32_t TimeToFrame(int32_t milliseconds);
    int32_t FrameToTime(int32_t frame);
    int32_t GetFrameCount();
    PAVISTREAM GetVideoStream();
    PAVISTREAM GetAudioStream();

    HRESULT GetLastFileResult() const { return lastResult; }
    int GetStreamCount() const { return streamCount; }

  protected:
    BITMAPINFOHEADER* videoFormat = nullptr;  // as read from the file, videoFormatSize bytes
    uint32_t videoFormatSize = 0;
    PAVIFILE file = nullptr;
    PAVISTREAM streams[kMaxStreams] = {};
    PGETFRAME frameReaders[kMaxStreams] = {};
    AVISTREAMINFO streamInfos[kMaxStreams] = {};
    HRESULT lastResult = 0;
    int streamCount = 0;
    int videoStream = -1;
    int audioStream = -1;
};
