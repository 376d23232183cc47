// The print spooler and printer device contexts: the default printer, its
// page settings, and a job of pages drawn through GDI. Printers are the
// destinations of the CUPS server that libcups finds (CUPS_SERVER, the
// client configuration, or the local scheduler); a page is rendered at the
// printer's page size in device pixels and a job goes out as one PDF document.
#pragma once

#include "platform/gdi.h"
#include "platform/windows.h"

// ---- Spooler ----------------------------------------------------------------

constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;

struct PRINTER_INFO_5A {
    LPSTR pPrinterName;
    LPSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
};

// Only PRINTER_ENUM_DEFAULT at level 5: the default printer, when there is
// one. With too small a buffer it fails and sets needed to the size wanted;
// with no default printer it succeeds with returned 0 (needed 0).
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                   DWORD* returned);
#define EnumPrinters EnumPrintersA

BOOL OpenPrinterA(LPSTR name, HANDLE* printer, void* defaults);
#define OpenPrinter OpenPrinterA
BOOL ClosePrinter(HANDLE printer);

// ---- Page settings ----------------------------------------------------------

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_BUFFER = 8;

// The settings a printer context is made with. Lengths in tenths of a
// millimetre, resolutions in dots per inch.
struct DEVMODEA {
    char dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmYResolution;
    // Our own: the printer's unprintable margins, tenths of a millimetre.
    short dmMarginLeft, dmMarginTop, dmMarginRight, dmMarginBottom;
    // Our own: the printer's name for its paper ("iso_a4_210x297mm").
    char dmMediaName[64];
};

// Mode 0: the size of the printer's DEVMODE. DM_OUT_BUFFER: its current
// settings into out; IDOK (1) then. A negative result on failure.
LONG DocumentPropertiesA(HWND window, HANDLE printer, LPSTR deviceName, DEVMODEA* out, DEVMODEA* in,
                         DWORD mode);
#define DocumentProperties DocumentPropertiesA

// ---- Printer device contexts ------------------------------------------------

// A printer's context for the named printer (device) and settings; driver
// and output are not used. Null when the printer cannot be found.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* settings);
#define CreateDC CreateDCA

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
// Device pixels of the printable page and the resolution; 0 for other contexts.
int GetDeviceCaps(HDC dc, int index);

constexpr int MM_TEXT = 1;
// Only MM_TEXT; returns the previous mode, 0 on failure.
int SetMapMode(HDC dc, int mode);

struct DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
};

constexpr int SP_ERROR = -1;

// Each returns a positive value on success and SP_ERROR (or 0) on failure.
// StartDoc creates the job at the spooler (its job number); EndPage keeps the
// page; EndDoc sends the document and succeeds only when the spooler has
// accepted it. A failed or abandoned job is cancelled at the spooler.
int StartDocA(HDC dc, const DOCINFOA* info);
#define StartDoc StartDocA
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

// ---- Brushes ----------------------------------------------------------------

using COLORREF = DWORD;  // 0x00bbggrr

HBRUSH CreateSolidBrush(COLORREF colour);
// Fills the rectangle (right and bottom outside) of a printer page; 0 elsewhere.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
