/*
 * Opens an AVI file through the platform's AVI services, gathers its stream handles and remembers
 * the first video and first audio stream by index. Open comes first, then OpenFrameReader, then
 * ReadFrame; the frame and time queries need just the video stream. An index of -1 means that no
 * such stream was found, and the methods test it before they use the arrays. Once Open has begun
 * on a file, a failure goes through Close, which leaves the object ready for another Open.
 */
#include "LIBWIN/video/AviFile.h"

#include <cstdlib>

namespace {

// A video format record is a BITMAPINFOHEADER and perhaps a colour table.
constexpr LONG kMaxVideoFormatBytes = 40 + 256 * 4 + 64;

}  // namespace

AviFile::AviFile() = default;

AviFile::~AviFile() {
    Close();
}

int AviFile::Open(const char* path) {
    // An object that already holds a file keeps it; Close has to run before another Open.
    if (file) return 0;
    lastResult = AVIFileOpen(&file, path, OF_READ, nullptr);
    if (FAILED(lastResult)) {
        file = nullptr;
        Close();
        return 0;
    }
    for (;;) {
        PAVISTREAM stream = nullptr;
        // streamCount is both the next index to ask for and the number stored; the first index
        // without a stream ends the search.
        if (AVIFileGetStream(file, &stream, 0, streamCount) != 0 || !stream) break;
        if (streamCount == kMaxStreams) {
            // A sixth stream: the file is refused.
            AVIStreamRelease(stream);
            Close();
            return 0;
        }
        streams[streamCount++] = stream;
    }
    if (streamCount == 0) {
        Close();
        return 0;
    }
    for (int i = 0; i < streamCount; ++i) {
        AVIStreamInfo(streams[i], &streamInfos[i], sizeof streamInfos[i]);
        if (videoStream < 0 && streamInfos[i].fccType == streamtypeVIDEO) {
            videoStream = i;
            LONG size = 0;
            // A call without a buffer asks for the record's size, which is checked before memory
            // is set aside for it.
            if (AVIStreamReadFormat(streams[i], 0, nullptr, &size) != 0 ||
                size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)) || size > kMaxVideoFormatBytes) {
                Close();
                return 0;
            }
            videoFormat = static_cast<BITMAPINFOHEADER*>(std::calloc(1, static_cast<size_t>(size)));
            if (!videoFormat) {
                Close();
                return 0;
            }
            videoFormatSize = static_cast<uint32_t>(size);
            AVIStreamReadFormat(streams[i], 0, videoFormat, &size);
        }
        if (audioStream < 0 && streamInfos[i].fccType == streamtypeAUDIO) audioStream = i;
    }
    return 1;
}

void AviFile::Close() {
    // All slots are visited, so a half-finished Open is cleaned up too. Each frame reader goes
    // before the stream it reads, and the streams before the file.
    for (int i = 0; i < kMaxStreams; ++i) {
        if (frameReaders[i]) AVIStreamGetFrameClose(frameReaders[i]);
        frameReaders[i] = nullptr;
        if (streams[i]) AVIStreamRelease(streams[i]);
        streams[i] = nullptr;
    }
    if (file) AVIFileRelease(file);
    file = nullptr;
    std::free(videoFormat);
    videoFormat = nullptr;
    videoFormatSize = 0;
    streamCount = 0;
    videoStream = -1;
    audioStream = -1;
}

int AviFile::OpenFrameReader(BITMAPINFOHEADER* wanted) {
    if (!file || videoStream < 0) return 0;
    // A second call replaces the reader, so frames in another format can be asked for without
    // reopening the file.
    if (frameReaders[videoStream]) AVIStreamGetFrameClose(frameReaders[videoStream]);
    frameReaders[videoStream] = AVIStreamGetFrameOpen(streams[videoStream], wanted);
    return frameReaders[videoStream] ? 1 : 0;
}

int AviFile::ReadFrame(int32_t frame, BITMAPINFOHEADER** header, uint8_t** bits) {
    if (videoStream < 0 || !frameReaders[videoStream]) return 0;
    // The frame's memory belongs to the frame reader: callers must not free it, and must copy what
    // they need before the next read or Close.
    auto* packed = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(frameReaders[videoStream], frame));
    if (!packed || packed->biBitCount == 0 || packed->biBitCount > 24) return 0;
    if (header) *header = packed;
    // The pixels follow the header directly at these two depths. An 8-bit frame still returns 1,
    // but with null bits.
    if (bits) {
        *bits = packed->biBitCount == 16 || packed->biBitCount == 24
                    ? reinterpret_cast<uint8_t*>(packed) + packed->biSize
                    : nullptr;
    }
    return 1;
}

int32_t AviFile::TimeToFrame(int32_t milliseconds) {
    if (videoStream < 0) return -1;
    return AVIStreamTimeToSample(streams[videoStream], milliseconds);
}

int32_t AviFile::FrameToTime(int32_t frame) {
    if (videoStream < 0) return -1;
    return AVIStreamSampleToTime(streams[videoStream], frame);
}

int32_t AviFile::GetFrameCount() {
    if (videoStream < 0) return -1;
    return static_cast<int32_t>(streamInfos[videoStream].dwLength);
}

PAVISTREAM AviFile::GetVideoStream() {
    return videoStream < 0 ? nullptr : streams[videoStream];
}

PAVISTREAM AviFile::GetAudioStream() {
    return audioStream < 0 ? nullptr : streams[audioStream];
}
