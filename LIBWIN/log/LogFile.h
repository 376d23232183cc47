// The program's text log: a date and time header before the first entry, each
// entry as formatted and flushed at once, the time as a footer at close.
#pragma once

#include <cstdint>
#include <cstdio>

class LogFile {
  public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // 0 on success, -1 when the file cannot be opened. Writes nothing.
    int Open(const char* fileName, int truncate);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Close();

    void WriteHeader();
    void WriteFooter();
    void WriteDate();
    void WriteTime();
    void WriteNewlines(int count);

#if OC_DIAGNOSTIC
    void PrintSourcePosition(const char* tag, const char* sourcePath, int line);
    void ReportError(const char* sourcePath, int line);
#endif

    bool IsOpen() const {
        return stream_ != nullptr;
    }

  private:
    std::FILE* stream_ = nullptr;
    uint32_t headerWritten_ = 0;
    uint32_t footerWritten_ = 0;
};

extern LogFile g_Log;
