// A binary file moved in byte blocks and 16-bit words stored low byte first.
#pragma once

#include <cstdint>
#include <cstdio>

class DataFile {
  public:
    DataFile();
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    void Reset();
    // 0 on success, -1 when the file cannot be opened.
    int Open(const char* fileName, const char* mode);
    uint32_t Read(void* buffer, uint32_t byteCount);
    uint32_t Write(const void* buffer, uint32_t byteCount);
    // The value as a signed 16-bit number, or -1 when a byte cannot be written.
    int32_t WriteWord(uint16_t value);
    // The word read, or all bits set when the file ends first.
    uint32_t ReadWord();
    void Close();

    uint32_t Size() const { return size_; }
    const char* Name() const { return name_; }
    bool IsOpen() const { return stream_ != nullptr; }

  private:
    std::FILE* stream_;
    char* name_;
    char mode_[4];
    uint32_t size_;
};

// Hook for file errors; the program installs none, so reports go nowhere.
using FileErrorHook = void (*)(const char* context, const char* fileName);
extern FileErrorHook g_FileErrorHook;
void ReportFileError(const char* context, const char* fileName);
