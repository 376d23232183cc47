// Printing through libcups: destinations as the user's CUPS set-up names
// them, IPP jobs created first and given their document at the end.
#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "print/spooler.h"

namespace platform::print {
namespace {

// cupsGetNamedDest hands over a single allocated destination, which is released as an array of
// one.
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

// A null name asks for the default destination. The result is null when CUPS finds none.
DestPtr NamedDest(const char* name) {
    return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr));
}

// "600dpi", "300x600dpi" or the same per centimetre.
bool ParseResolution(const char* text, int& x, int& y) {
    if (!text) return false;
    int a = 0, b = 0;
    char unit[8] = {};
    // The two-number form must be tried first: the shorter pattern would also match "300x600dpi",
    // taking "x600dpi" as the unit. "600dpi" stops this one after its first number and falls
    // through.
    if (std::sscanf(text, "%dx%d%7s", &a, &b, unit) == 3) {
    } else if (std::sscanf(text, "%d%7s", &a, unit) == 2) {
        b = a;
    } else {
        return false;
    }
    if (a <= 0 || b <= 0) return false;
    if (std::strcmp(unit, "dpcm") == 0) {
        // One inch is 2.54 cm, so 118 per centimetre becomes 299 per inch, rounded down.
        a = a * 254 / 100;
        b = b * 254 / 100;
    } else if (std::strcmp(unit, "dpi") != 0) {
        return false;
    }
    x = a;
    y = b;
    return true;
}

// Tries the name as a PWG name, then as a legacy name, then as a PPD name. On failure the output
// is left untouched, so a caller can go on to another source.
bool PaperFromName(const char* name, PaperSetup& out) {
    if (!name || !*name) return false;
    pwg_media_t* media = pwgMediaForPWG(name);
    if (!media) media = pwgMediaForLegacy(name);
    if (!media) media = pwgMediaForPPD(name);
    if (!media || media->width <= 0 || media->length <= 0) return false;
    out.media = media->pwg;
    out.width = media->width;
    out.length = media->length;
    // The media table knows only the sheet's size, so no margins are claimed.
    out.left = out.bottom = out.right = out.top = 0;
    return true;
}

}  // namespace

bool DefaultPrinter(std::string& name) {
    DestPtr dest = NamedDest(nullptr);
    if (!dest || !dest->name) return false;
    name = dest->name;
    return true;
}

bool PrinterExists(const std::string& name) {
    return NamedDest(name.c_str()) != nullptr;
}

// Paper and resolution are settled separately, each from the first source that has it: the
// destination's defaults as CUPS reports them, then the options stored with the destination, then
// A4 and 300 dpi. Only a missing printer makes it return false.
bool DefaultPaper(const std::string& printer, PaperSetup& out) {
    DestPtr dest = NamedDest(printer.c_str());
    if (!dest) return false;
    out = PaperSetup{};
    bool havePaper = false;
    bool haveResolution = false;
    // The destinations are the server's queues, asked through its default connection.
    http_t* http = CUPS_HTTP_DEFAULT;
    {
        cups_dinfo_t* info = cupsCopyDestInfo(http, dest.get());
        if (info) {
            cups_size_t size{};
            // CUPS gives sizes and margins in hundredths of a millimetre, the same unit as the PWG
            // table, so both sources fill the setup alike.
            if (cupsGetDestMediaDefault(http, dest.get(), info, CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
                size.width > 0 && size.length > 0) {
                out.media = size.media;
                out.width = size.width;
                out.length = size.length;
                out.left = size.left;
                out.bottom = size.bottom;
                out.right = size.right;
                out.top = size.top;
                havePaper = true;
            }
            ipp_attribute_t* resolution = cupsFindDestDefault(http, dest.get(), info, "printer-resolution");
            if (resolution && ippGetValueTag(resolution) == IPP_TAG_RESOLUTION) {
                ipp_res_t units = IPP_RES_PER_INCH;
                int y = 0;
                int x = ippGetResolution(resolution, 0, &y, &units);
                if (units == IPP_RES_PER_CM) {
                    x = x * 254 / 100;
                    y = y * 254 / 100;
                }
                if (x > 0 && y > 0) {
                    out.xDpi = x;
                    out.yDpi = y;
                    haveResolution = true;
                }
            }
            cupsFreeDestInfo(info);
        }
    }
    // An option that is not set comes back as null, which PaperFromName and ParseResolution both
    // take as a failure.
    if (!havePaper) havePaper = PaperFromName(cupsGetOption("media", dest->num_options, dest->options), out);
    if (!havePaper) PaperFromName("iso_a4_210x297mm", out);
    if (!haveResolution) {
        const char* text = cupsGetOption("printer-resolution", dest->num_options, dest->options);
        if (!ParseResolution(text, out.xDpi, out.yDpi)) out.xDpi = out.yDpi = 300;
    }
    return true;
}

// What a job needs for as long as it lives. The destination info is freed in the destructor's
// body, before the destination itself goes; the default HTTP connection belongs to CUPS and is not
// closed.
struct SpoolJob::Connection {
    DestPtr dest;
    http_t* http = CUPS_HTTP_DEFAULT;
    cups_dinfo_t* info = nullptr;
    ~Connection() {
        if (info) cupsFreeDestInfo(info);
    }
};

SpoolJob::SpoolJob(std::unique_ptr<Connection> connection, int id)
    : connection_(std::move(connection)), id_(id) {}

// Opens the job on the server without a document; Send delivers that later. A null result means no
// job was obtained, and what was gathered up to then is released.
std::unique_ptr<SpoolJob> SpoolJob::Create(const std::string& printer, const std::string& title,
                                           const std::string& media) {
    auto connection = std::make_unique<Connection>();
    connection->dest = NamedDest(printer.c_str());
    if (!connection->dest) return nullptr;
    connection->info = cupsCopyDestInfo(connection->http, connection->dest.get());
    if (!connection->info) return nullptr;
    cups_option_t* options = nullptr;
    int count = 0;
    // The option list may be reallocated by the call, so it is passed by address and the new count
    // is kept.
    if (!media.empty()) count = cupsAddOption("media", media.c_str(), count, &options);
    int id = 0;
    const ipp_status_t status = cupsCreateDestJob(connection->http, connection->dest.get(), connection->info,
                                                  &id, title.c_str(), count, options);
    cupsFreeOptions(count, options);
    // The success codes run up to this one, so a job whose options were substituted or conflict is
    // still accepted.
    if (status > IPP_STATUS_OK_CONFLICTING || id <= 0) return nullptr;
    return std::unique_ptr<SpoolJob>(new SpoolJob(std::move(connection), id));
}

SpoolJob::~SpoolJob() {
    // A job dropped before a successful Send is cancelled, so it does not stay on the server
    // waiting for a document.
    if (!done_) Cancel();
}

void SpoolJob::Cancel() {
    if (done_) return;
    // Set before the request, so a job is cancelled at most once and a later Send is refused. The
    // flag marks a job as finished either way, sent or cancelled.
    done_ = true;
    cupsCancelDestJob(connection_->http, connection_->dest.get(), id_);
}

bool SpoolJob::Send(const std::vector<uint8_t>& pdf, const std::string& documentName) {
    if (done_) return false;
    Connection& c = *connection_;
    // The final argument marks this as the job's last document, which lets the server close the
    // job and print it.
    bool sent = cupsStartDestDocument(c.http, c.dest.get(), c.info, id_, documentName.c_str(),
                                      CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
    // Written in pieces, as the request stream takes them.
    constexpr size_t kPiece = 1 << 16;
    // A document of 150000 bytes goes out as 65536, 65536 and 18928. The first failed write ends
    // the loop.
    for (size_t at = 0; sent && at < pdf.size(); at += kPiece) {
        const size_t n = std::min(kPiece, pdf.size() - at);
        sent = cupsWriteRequestData(c.http, reinterpret_cast<const char*>(pdf.data() + at), n) ==
               HTTP_STATUS_CONTINUE;
    }
    // Finishing reads the answer even after a failed write, so the connection stays in step.
    const bool accepted = cupsFinishDestDocument(c.http, c.dest.get(), c.info) <= IPP_STATUS_OK_CONFLICTING;
    // Both are needed: the server may refuse a document whose bytes were all written. Marking the
    // job done keeps the destructor from cancelling it.
    if (sent && accepted) {
        done_ = true;
        return true;
    }
    Cancel();
    return false;
}

}  // namespace platform::print
