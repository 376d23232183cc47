// Printing one device-independent bitmap on one page of the default printer,
// and reading the bitmap file it is printed from.
#pragma once

#include "platform/print.h"

// The default printer's context, set to portrait pages; null when there is
// no default printer or it cannot be set up.
HDC GetDefaultPrinterDC();

// 1 when the page was accepted by the printer's spooler; 0 when info or bits
// is null, there is no default printer, or the job could not be started,
// drawn, sent or was refused.
int PrintDib(BITMAPINFO* info, const void* bits);

// The pixel bits of an uncompressed 8-bit or 24-bit BMP file (new[] block,
// owned by the caller, as is the header block stored in info), or null with
// info null when the file is missing or does not hold a whole bitmap.
void* LoadBmpFile(const char* path, BITMAPINFO** info);

// Where a bitmap lands on a page: as wide as the page, or as tall when that
// would be too tall, centred. Zero sizes give an empty rectangle.
struct OcPrintPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const OcPrintPlacement&) const = default;
};
OcPrintPlacement OC_FitToPage(int pageWidth, int pageHeight, int bitmapWidth, int bitmapHeight);

// Frees what LoadBmpFile returned (either may be null).
void FreeBmpFile(BITMAPINFO* info, void* bits);
