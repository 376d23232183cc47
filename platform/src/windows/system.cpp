// Memory status, COM start-up and date and time text.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/testing.h"
#include "platform/windows.h"

namespace {

// Windows reports at most 4 GB in these 32-bit fields.
DWORD Clamp32(unsigned long long bytes) {
    // A 16 GB machine has 17179869184 bytes, which a bare cast would wrap to 0; here it becomes
    // 4294967295.
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
}

}  // namespace

// The page file is reported as the commit limit, as Windows does: physical
// memory plus swap. A machine without swap therefore still has a page file.
void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (!status) return;
    // If the file cannot be opened these stay 0, and the load, physical and page file fields are
    // then reported as 0 too.
    unsigned long long total = 0, available = 0, swapTotal = 0, swapFree = 0;
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    unsigned long long kb;
    std::string unit;
    while (meminfo >> name >> kb) {
        // Takes the rest of the line (the unit, if there is one), so that the next read starts at
        // a name. The loop ends at the first line that is not a name followed by a number.
        std::getline(meminfo, unit);
        if (name == "MemTotal:")
            total = kb * 1024;
        else if (name == "MemAvailable:")
            available = kb * 1024;
        else if (name == "SwapTotal:")
            swapTotal = kb * 1024;
        else if (name == "SwapFree:")
            swapFree = kb * 1024;
    }
    // Replaces the physical figures before anything is derived from them, so load and page file
    // follow: 16 MB with 8 MB free gives a load of 50. Swap keeps its measured size.
    if (platform::testing::Armed("memory.small")) {
        total = 16ull << 20;
        available = 8ull << 20;
    }
    std::memset(status, 0, sizeof *status);
    status->dwLength = sizeof *status;
    // The test for 0 keeps an unread total from dividing by zero.
    status->dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
    status->dwTotalPhys = Clamp32(total);
    status->dwAvailPhys = Clamp32(available);
    // The sum is made in 64 bits and clamped afterwards, so 3 GB plus 2 GB reports the ceiling and
    // not a wrapped 1 GB.
    status->dwTotalPageFile = Clamp32(total + swapTotal);
    status->dwAvailPageFile = Clamp32(available + swapFree);
    status->dwTotalVirtual = 0x7FFE0000u;
    status->dwAvailVirtual = 0x7FFE0000u;
    if (platform::testing::Armed("memory.nopagefile")) {
        status->dwTotalPageFile = 0;
        status->dwAvailPageFile = 0;
    }
}

HRESULT CoInitialize(LPVOID) {
    return platform::testing::Armed("com.init") ? E_FAIL : S_OK;
}

void CoUninitialize() {}

namespace {

// Gives the size with its terminator: "1/2/2024" needs 9. A null buffer or size 0 just asks for
// that size; a buffer that is too small gets 0 back and is left untouched.
int CopyOut(const char* text, LPSTR out, int outSize) {
    int needed = static_cast<int>(std::strlen(text)) + 1;
    if (!out || outSize == 0) return needed;
    if (outSize < needed) return 0;
    std::memcpy(out, text, static_cast<size_t>(needed));
    return needed;
}

std::tm Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

// The system default locale here is English (United States).
// A date picture's M, MM, d, dd, yy and yyyy; every other character is copied.
static void FormatDatePicture(const std::tm& date, const char* picture, char* text, size_t size) {
    std::string result;
    // Stops once the text would fill the buffer; the last piece may overshoot, and the final
    // snprintf cuts it. The size must be at least 1, as size - 1 is unsigned.
    for (const char* p = picture; *p && result.size() < size - 1;) {
        // Length of the run of equal characters: "MM/dd/yyyy" splits into 2, 1, 2, 1 and 4. The
        // terminator ends the last run.
        size_t run = 1;
        while (p[run] == *p) ++run;
        char field[16] = {};
        if (*p == 'M') {
            std::snprintf(field, sizeof field, run >= 2 ? "%02d" : "%d", date.tm_mon + 1);
        } else if (*p == 'd') {
            std::snprintf(field, sizeof field, run >= 2 ? "%02d" : "%d", date.tm_mday);
        } else if (*p == 'y') {
            // tm_year counts from 1900, so 105 prints as 2005 for four letters and as 05 for
            // fewer.
            std::snprintf(field, sizeof field, run >= 4 ? "%04d" : "%02d",
                          run >= 4 ? date.tm_year + 1900 : (date.tm_year + 1900) % 100);
        } else {
            result.append(p, run);
            p += run;
            continue;
        }
        result += field;
        p += run;
    }
    std::snprintf(text, size, "%s", result.c_str());
}

int GetDateFormatA(LCID, DWORD flags, const SYSTEMTIME*, LPCSTR format, LPSTR out, int outSize) {
    std::tm local = Now();
    char text[128];
    // A picture wins over the flags, which are looked at when the format is null.
    if (format != nullptr)
        FormatDatePicture(local, format, text, sizeof text);
    else if (flags & DATE_LONGDATE)
        std::strftime(text, sizeof text, "%A, %B %-d, %Y", &local);
    else
        std::strftime(text, sizeof text, "%-m/%-d/%Y", &local);
    return CopyOut(text, out, outSize);
}

int GetTimeFormatA(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR out, int outSize) {
    std::tm local = Now();
    char text[64];
    // A 12-hour clock without a leading zero on the hour: 15:04:05 gives "3:04:05 PM", and
    // midnight shows as 12 AM.
    std::strftime(text, sizeof text, "%-I:%M:%S %p", &local);
    return CopyOut(text, out, outSize);
}
