/*
 * Writes formatted entries to a text file between a date and time header and a time footer.
 * Opening only prepares the stream; the first Print triggers the header and Close adds the footer.
 * Every writing method returns quietly when no file is open, so callers may log without checking.
 */
#include "LIBWIN/log/LogFile.h"

#include <cstdarg>

#include "LIBWIN/log/Diagnostic.h"
#include "platform/files.h"
#include "platform/windows.h"

LogFile g_Log;

LogFile::~LogFile() {
    Close();
    stream_ = nullptr;
    headerWritten_ = 0;
    footerWritten_ = 0;
}

// A file that is still open is closed first, so it gets its footer before the stream is replaced.
int LogFile::Open(const char* fileName, int truncate) {
    if (stream_) Close();
    // Text mode: on this system text and binary streams are the same.
    stream_ = platform::OpenFile(fileName, truncate ? "w" : "a");
    return stream_ ? 0 : -1;
}

// No newline is added; the caller's format supplies it. The header goes out just before the first
// entry, and the flush hands each entry to the system before returning.
void LogFile::Print(const char* format, ...) {
    if (!stream_) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);  // cuts at 255 characters
    va_end(args);
    if (!headerWritten_) WriteHeader();
    std::fputs(text, stream_);
    std::fflush(stream_);
}

void LogFile::Close() {
    if (!stream_) return;
    if (!footerWritten_) WriteFooter();
    std::fclose(stream_);
    stream_ = nullptr;
}

void LogFile::WriteHeader() {
    if (!stream_) return;
    WriteDate();
    WriteNewlines(1);
    WriteTime();
    WriteNewlines(2);
    // Set only once the header is out, so a call without a stream does not use it up.
    headerWritten_ = 1;
}

void LogFile::WriteFooter() {
    if (!stream_) return;
    WriteNewlines(2);
    WriteTime();
    WriteNewlines(2);
    footerWritten_ = 1;
}

void LogFile::WriteDate() {
    if (!stream_) return;
    char text[256];
    // A result of 0 means failure and leaves no usable text in the buffer, so nothing is written.
    if (GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_LONGDATE, nullptr, nullptr, text, sizeof text) > 0) {
        std::fputs(text, stream_);
    }
}

void LogFile::WriteTime() {
    if (!stream_) return;
    char text[256];
    if (GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, nullptr, nullptr, text, sizeof text) >
        0) {
        std::fputs(text, stream_);
    }
}

void LogFile::WriteNewlines(int count) {
    if (!stream_) return;
    for (int i = 0; i < count; ++i) std::fputc('\n', stream_);
}

#if OC_DIAGNOSTIC
void LogFile::PrintSourcePosition(const char* tag, const char* sourcePath, int line) {
    if (!stream_) return;
    std::fprintf(stream_, "%s %s(%d)\n", tag, sourcePath, line);
}

void LogFile::ReportError(const char* sourcePath, int line) {
    if (!stream_) return;
    PrintSourcePosition("ERROR:", sourcePath, line);
}
#endif
