/*
 * Wraps one C stream together with its name, mode and size at opening. Open replaces whatever the
 * object held, the transfer methods then move the stream position onward, and Close or the
 * destructor ends it. Failures go through ReportFileError to an optional hook as well as into
 * return values.
 */
#include "LIBWIN/files/DataFile.h"

#include <cstring>

#include "platform/files.h"

FileErrorHook g_FileErrorHook = nullptr;

void ReportFileError(const char* context, const char* fileName) {
    if (g_FileErrorHook) g_FileErrorHook(context, fileName);
}

DataFile::DataFile() : name_(nullptr) {
    Reset();
}

DataFile::~DataFile() {
    if (stream_) std::fclose(stream_);
    delete[] name_;
}

// Does not close the stream, so a caller holding an open one must close it first, as Open does.
void DataFile::Reset() {
    stream_ = nullptr;
    // The name copy is freed only by the destructor or a later successful open.
    mode_[0] = '\0';
    size_ = 0;
}

int DataFile::Open(const char* fileName, const char* mode) {
    // An open file is closed first rather than leaked.
    if (stream_) std::fclose(stream_);
    Reset();
    // Three characters fit, as in "rb+"; strncpy adds no terminator to a longer mode, so the next
    // line does.
    std::strncpy(mode_, mode ? mode : "", sizeof mode_ - 1);
    mode_[sizeof mode_ - 1] = '\0';
    stream_ = platform::OpenFile(fileName, mode_);
    if (!stream_) {
        ReportFileError("open", fileName);
        return -1;
    }
    size_t length = std::strlen(fileName);
    // The copy is made before the old name is freed, so fileName may be this object's own Name().
    char* copy = new char[length + 1];
    std::memcpy(copy, fileName, length + 1);
    delete[] name_;
    name_ = copy;
    std::fseek(stream_, 0, SEEK_END);
    long end = std::ftell(stream_);
    // ftell gives -1 on failure, which becomes size 0. Later writes do not update the size.
    size_ = end > 0 ? static_cast<uint32_t>(end) : 0;
    std::fseek(stream_, 0, SEEK_SET);
    return 0;
}

uint32_t DataFile::Read(void* buffer, uint32_t byteCount) {
    if (!stream_ || !buffer) return 0;
    size_t got = std::fread(buffer, 1, byteCount, stream_);
    // A short but non-empty read is not reported; callers must compare the returned count.
    if (got == 0 && byteCount != 0) ReportFileError("read", name_);
    return static_cast<uint32_t>(got);
}

uint32_t DataFile::Write(const void* buffer, uint32_t byteCount) {
    if (!stream_ || !buffer) return 0;
    size_t put = std::fwrite(buffer, 1, byteCount, stream_);
    if (put == 0 && byteCount != 0) ReportFileError("write", name_);
    return static_cast<uint32_t>(put);
}

int32_t DataFile::WriteWord(uint16_t value) {
    // Low byte first: 0x1234 is stored as 0x34, 0x12.
    if (!stream_ || std::fputc(value & 0xFF, stream_) == EOF || std::fputc(value >> 8, stream_) == EOF) {
        ReportFileError("write word", name_);
        return -1;
    }
    return static_cast<int16_t>(value);
}

uint32_t DataFile::ReadWord() {
    int low = stream_ ? std::fgetc(stream_) : EOF;
    // The second byte is read only if the first was there, so one EOF check covers both.
    int high = low == EOF ? EOF : std::fgetc(stream_);
    if (high == EOF) {
        ReportFileError("read word", name_);
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(low | (high << 8));
}

void DataFile::Close() {
    if (stream_) std::fclose(stream_);
    // Lets Close be called again and keeps the destructor from closing twice; name and size stay
    // readable.
    stream_ = nullptr;
}
