// What a printer's device context holds beside its page canvas.
#pragma once

#include <memory>
#include <string>

#include "print/pdf_document.h"
#include "print/spooler.h"

namespace platform::print {

struct PrinterState {
    std::string printer;
    std::string media;
    PdfPageGeometry geometry;
    int xDpi = 0, yDpi = 0;
    std::unique_ptr<SpoolJob> job;
    std::unique_ptr<PdfDocument> document;
    std::string documentName;
    bool pageOpen = false;
};

}  // namespace platform::print
