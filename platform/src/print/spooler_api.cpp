// The spooler's enumeration, printer handles and page settings.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/print.h"
#include "print/spooler.h"
#include "windows/handle_internal.h"

namespace {

// An open printer is no more than its name; the settings are asked for afresh when needed. Waiting
// on it fails at once.
struct PrinterHandle : PlatformHandle {
    std::string name;
    DWORD Wait(DWORD) override { return WAIT_FAILED; }
};

// The cast checks the real type, so null and handles of other kinds give null instead of being
// misread as printers.
PrinterHandle* AsPrinter(HANDLE handle) {
    return dynamic_cast<PrinterHandle*>(handle);
}

// Drops the last digit and keeps the result within a short: 21590 becomes 2159, and a negative
// length becomes 0.
short Tenths(int hundredths) {
    return static_cast<short>(std::clamp(hundredths / 10, 0, 32767));
}

}  // namespace

BOOL EnumPrintersA(DWORD flags, LPSTR, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                   DWORD* returned) {
    if (needed) *needed = 0;
    if (returned) *returned = 0;
    if (flags != PRINTER_ENUM_DEFAULT || level != 5 || !needed || !returned) return FALSE;
    std::string name;
    // Having no default printer is a success with no records, so the caller must look at the
    // returned count as well as the result.
    if (!platform::print::DefaultPrinter(name)) return TRUE;
    // The record, then the printer's name and an empty port name.
    const DWORD wanted = static_cast<DWORD>(sizeof(PRINTER_INFO_5A) + name.size() + 2);
    *needed = wanted;
    if (!buffer || size < wanted) return FALSE;
    auto* info = reinterpret_cast<PRINTER_INFO_5A*>(buffer);
    // The strings lie behind the record in the caller's own buffer, so they last as long as it
    // does and need no freeing of their own.
    char* text = reinterpret_cast<char*>(buffer + sizeof(PRINTER_INFO_5A));
    std::memcpy(text, name.c_str(), name.size() + 1);
    text[name.size() + 1] = '\0';
    *info = {text, text + name.size() + 1, 0, 0, 0};
    *returned = 1;
    return TRUE;
}

BOOL OpenPrinterA(LPSTR name, HANDLE* printer, void*) {
    if (!printer) return FALSE;
    *printer = nullptr;
    if (!name || !platform::print::PrinterExists(name)) return FALSE;
    auto* handle = new PrinterHandle;
    handle->name = name;
    *printer = handle;
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
    PrinterHandle* handle = AsPrinter(printer);
    if (!handle) return FALSE;
    delete handle;
    return TRUE;
}

LONG DocumentPropertiesA(HWND, HANDLE printer, LPSTR, DEVMODEA* out, DEVMODEA*, DWORD mode) {
    PrinterHandle* handle = AsPrinter(printer);
    if (!handle) return -1;
    // Mode 0 asks for the size to allocate; otherwise an output buffer is required. Settings
    // passed in are ignored, and the result is the printer's defaults.
    if (mode == 0) return static_cast<LONG>(sizeof(DEVMODEA));
    if (!(mode & DM_OUT_BUFFER) || !out) return -1;
    platform::print::PaperSetup paper;
    if (!platform::print::DefaultPaper(handle->name, paper)) return -1;
    DEVMODEA settings{};
    std::snprintf(settings.dmDeviceName, sizeof settings.dmDeviceName, "%s", handle->name.c_str());
    settings.dmSize = sizeof(DEVMODEA);
    settings.dmFields = DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PRINTQUALITY | DM_YRESOLUTION;
    settings.dmOrientation = DMORIENT_PORTRAIT;
    settings.dmPaperWidth = Tenths(paper.width);
    settings.dmPaperLength = Tenths(paper.length);
    settings.dmScale = 100;
    settings.dmCopies = 1;
    // Finer than 600 dpi costs memory and time and shows nothing more of a screen-sized picture.
    settings.dmPrintQuality = static_cast<short>(std::clamp(paper.xDpi, 72, 600));
    // A resolution of 0 comes out as 72 and 1200 as 600, so CreateDCA gets a positive value.
    settings.dmYResolution = static_cast<short>(std::clamp(paper.yDpi, 72, 600));
    // CreateDCA multiplies these by ten again, so parts below a tenth of a millimetre are lost:
    // 423 comes back as 420.
    settings.dmMarginLeft = Tenths(paper.left);
    settings.dmMarginTop = Tenths(paper.top);
    settings.dmMarginRight = Tenths(paper.right);
    settings.dmMarginBottom = Tenths(paper.bottom);
    std::snprintf(settings.dmMediaName, sizeof settings.dmMediaName, "%s", paper.media.c_str());
    *out = settings;
    return IDOK;
}
