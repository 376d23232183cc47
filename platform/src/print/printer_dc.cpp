// Printer device contexts: a white canvas per page at the printer's
// resolution, kept as a PDF page, and the job that carries them.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "gdi/gdi_objects.h"
#include "platform/print.h"
#include "platform/testing.h"
#include "print/printer_state.h"

namespace platform::print {
namespace {

// The largest page canvas made (red, green, blue bytes), about A3 at 600 dpi.
constexpr int64_t kMaxCanvasBytes = int64_t{7100} * 9950 * 3;
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

// Gives null for a null context or one that is not a canvas; the calls below turn that into their
// own failure value.
PrinterState* StateOf(HDC dc) {
    return dc && dc->kind == PlatformDC::Kind::Canvas ? dc->printer : nullptr;
}

// Multiplies in 64 bits before dividing and drops the fraction: 20000 (200 mm) at 600 dpi gives
// 4724 pixels.
int Pixels(int hundredthsMm, int dpi) {
    return static_cast<int>(static_cast<int64_t>(hundredthsMm) * dpi / 2540);
}

}  // namespace

void DestroyPrinterState(PrinterState* state) {
    delete state;  // a job not sent is cancelled by its destructor
}

}  // namespace platform::print

using platform::print::PrinterState;
using platform::print::StateOf;

HDC CreateDCA(LPCSTR, LPCSTR device, LPCSTR, const DEVMODEA* settings) {
    if (!device || !settings || !platform::print::PrinterExists(device)) return nullptr;
    // The settings hold tenths of a millimetre; from here on lengths are in hundredths, the unit
    // Pixels and the point factor expect.
    const int paperWidth = settings->dmPaperWidth * 10, paperLength = settings->dmPaperLength * 10;
    // A vertical resolution that is not positive falls back to the horizontal one.
    int xDpi = settings->dmPrintQuality, yDpi = settings->dmYResolution > 0 ? settings->dmYResolution : xDpi;
    if (paperWidth <= 0 || paperLength <= 0 || xDpi <= 0 || yDpi <= 0) return nullptr;
    const bool landscape =
        (settings->dmFields & DM_ORIENTATION) && settings->dmOrientation == DMORIENT_LANDSCAPE;
    // Margins in the page's own orientation (portrait values turned a quarter for landscape).
    int left = settings->dmMarginLeft * 10, top = settings->dmMarginTop * 10;
    int right = settings->dmMarginRight * 10, bottom = settings->dmMarginBottom * 10;
    int width = paperWidth, length = paperLength;
    // The sheet is turned a quarter, so sides, resolutions and margins all change places: the old
    // bottom margin becomes the left, the right the bottom, the top the right and the left the
    // top. The old left value is saved because it is overwritten first.
    if (landscape) {
        std::swap(width, length);
        std::swap(xDpi, yDpi);
        const int oldLeft = left;
        left = bottom;
        bottom = right;
        right = top;
        top = oldLeft;
    }
    const int printableWidth = width - left - right, printableLength = length - top - bottom;
    if (printableWidth <= 0 || printableLength <= 0) return nullptr;
    const int w = platform::print::Pixels(printableWidth, xDpi),
              h = platform::print::Pixels(printableLength, yDpi);
    // Margins or a low resolution can round a side down to no pixels, and the size limit is
    // checked in 64 bits so that the product cannot wrap. Both checks come before anything is
    // allocated.
    if (w <= 0 || h <= 0 || int64_t{w} * h * 3 > platform::print::kMaxCanvasBytes) return nullptr;

    auto* state = new PrinterState;
    state->printer = device;
    state->media = settings->dmMediaName;
    state->xDpi = xDpi;
    state->yDpi = yDpi;
    constexpr double k = platform::print::kPointsPerHundredthMm;
    // The picture covers just the printable part, placed by its left and bottom margins because
    // PDF measures from the lower left corner.
    state->geometry = {width * k, length * k, left * k, bottom * k, printableWidth * k, printableLength * k};
    auto* dc = new PlatformDC;
    dc->kind = PlatformDC::Kind::Canvas;
    dc->canvasWidth = w;
    dc->canvasHeight = h;
    dc->printer = state;
    return dc;
}

int GetDeviceCaps(HDC dc, int index) {
    const PrinterState* state = StateOf(dc);
    if (!state) return 0;
    switch (index) {
        case HORZRES:
            return dc->canvasWidth;
        case VERTRES:
            return dc->canvasHeight;
        case LOGPIXELSX:
            return state->xDpi;
        case LOGPIXELSY:
            return state->yDpi;
        default:
            return 0;
    }
}

// MM_TEXT is the one mode accepted, so it is also the previous mode to report and nothing needs
// storing.
int SetMapMode(HDC dc, int mode) {
    return StateOf(dc) && mode == MM_TEXT ? MM_TEXT : 0;
}

int StartDocA(HDC dc, const DOCINFOA* info) {
    PrinterState* state = StateOf(dc);
    // One job at a time: a second start is refused until EndDoc or AbortDoc has cleared the first.
    if (!state || !info || state->job) return SP_ERROR;
    if (platform::testing::Armed("print.startdoc")) return SP_ERROR;
    const std::string name = info->lpszDocName ? info->lpszDocName : "";
    state->job = platform::print::SpoolJob::Create(state->printer, name, state->media);
    if (!state->job) return SP_ERROR;
    state->document = std::make_unique<platform::print::PdfDocument>(name);
    state->documentName = name;
    return state->job->Id();
}

int StartPage(HDC dc) {
    PrinterState* state = StateOf(dc);
    if (!state || !state->job || state->pageOpen) return SP_ERROR;
    if (platform::testing::Armed("print.startpage")) return SP_ERROR;
    try {
        // A byte value of 0xFF throughout makes the page white. If the memory cannot be had, the
        // page stays closed and the job stays as it was.
        dc->canvas.assign(static_cast<size_t>(dc->canvasWidth) * dc->canvasHeight * 3, 0xFF);
    } catch (const std::bad_alloc&) {
        return SP_ERROR;
    }
    state->pageOpen = true;
    return 1;
}

int EndPage(HDC dc) {
    PrinterState* state = StateOf(dc);
    if (!state || !state->pageOpen) return SP_ERROR;
    // The page counts as closed even if storing it fails, so EndDoc can still send the pages kept
    // earlier.
    state->pageOpen = false;
    const bool kept =
        !platform::testing::Armed("print.endpage") &&
        state->document->AddPage(dc->canvas.data(), dc->canvasWidth, dc->canvasHeight, state->geometry);
    // Swapping with an empty vector gives the memory back, which clearing need not do. The empty
    // canvas also makes FillRect refuse to draw between pages.
    std::vector<uint8_t>().swap(dc->canvas);
    return kept ? 1 : SP_ERROR;
}

int EndDoc(HDC dc) {
    PrinterState* state = StateOf(dc);
    // A document with a page still open, or with no page kept, is dropped rather than sent. The
    // job is tested before the document is used, since the two are created and cleared together.
    if (!state || !state->job || state->pageOpen || state->document->PageCount() == 0) {
        AbortDoc(dc);
        return SP_ERROR;
    }
    const bool sent = !platform::testing::Armed("print.enddoc") &&
                      state->job->Send(state->document->Finish(), state->documentName);
    // The number is read now because the job is destroyed before the return.
    const int id = state->job->Id();
    if (!sent) state->job->Cancel();
    state->job.reset();
    state->document.reset();
    return sent ? id : SP_ERROR;
}

int AbortDoc(HDC dc) {
    PrinterState* state = StateOf(dc);
    if (!state) return SP_ERROR;
    // Destroying an unsent job cancels it. With no job started this still succeeds and changes
    // nothing of note.
    state->job.reset();
    state->document.reset();
    state->pageOpen = false;
    std::vector<uint8_t>().swap(dc->canvas);
    return 1;
}

// ---- Brushes

namespace {

struct Brush {
    COLORREF colour;
};

// Addresses of the brushes that exist now. A handle is looked up here before it is read, so a
// deleted brush or another kind of object is turned away without touching its memory.
struct BrushSet {
    std::mutex lock;
    std::unordered_set<const void*> live;
};

BrushSet& Brushes() {
    static BrushSet set;
    return set;
}

bool LiveBrush(const void* object, COLORREF& colour) {
    std::lock_guard guard(Brushes().lock);
    if (!Brushes().live.count(object)) return false;
    // The colour is copied while the lock is held, so another thread cannot delete the brush
    // between the lookup and the read.
    colour = static_cast<const Brush*>(object)->colour;
    return true;
}

}  // namespace

namespace platform::gdi {

bool DeleteBrush(HGDIOBJ object) {
    {
        std::lock_guard guard(Brushes().lock);
        // Erasing decides who frees the brush: of two callers with the same handle, one gets true
        // here. Once it is out of the set LiveBrush cannot find it, so the delete can follow
        // outside the lock.
        if (!Brushes().live.erase(object)) return false;
    }
    delete static_cast<Brush*>(object);
    return true;
}

}  // namespace platform::gdi

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new Brush{colour};
    std::lock_guard guard(Brushes().lock);
    Brushes().live.insert(brush);
    return brush;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    COLORREF colour = 0;
    if (!StateOf(dc) || !rect || !LiveBrush(brush, colour) || dc->canvas.empty()) return 0;
    // The rectangle is clipped to the canvas, and its right and bottom edges are not painted. One
    // that lies wholly outside paints nothing and still returns 1.
    const int left = std::max<int>(0, rect->left), top = std::max<int>(0, rect->top);
    const int right = std::min<int>(dc->canvasWidth, rect->right);
    const int bottom = std::min<int>(dc->canvasHeight, rect->bottom);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red; the canvas takes red,
    // green, blue in the order the PDF image needs.
    const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = dc->canvas.data() + (static_cast<size_t>(y) * dc->canvasWidth + left) * 3;
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
    return 1;
}
