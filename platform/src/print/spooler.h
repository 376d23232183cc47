// The CUPS side of printing: the default destination, its paper and
// resolution, and jobs of one PDF document.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::print {

// The default printer's name; false when there is none (or no server).
bool DefaultPrinter(std::string& name);
// Whether a printer of that name exists.
bool PrinterExists(const std::string& name);

struct PaperSetup {
    std::string media;                             // the printer's name for the paper
    int width = 0, length = 0;                     // hundredths of a millimetre
    int left = 0, bottom = 0, right = 0, top = 0;  // unprintable margins, the same unit
    int xDpi = 0, yDpi = 0;
};
// The printer's default paper and resolution; false when it cannot be asked.
bool DefaultPaper(const std::string& printer, PaperSetup& out);

class SpoolJob {
  public:
    // Creates the job at the printer; null when the spooler refuses it.
    static std::unique_ptr<SpoolJob> Create(const std::string& printer, const std::string& title,
                                            const std::string& media);
    ~SpoolJob();  // cancels a job that was not sent
    SpoolJob(const SpoolJob&) = delete;
    SpoolJob& operator=(const SpoolJob&) = delete;

    int Id() const { return id_; }
    // Sends the whole document as the job's only document; true only when the
    // spooler accepted it. A refused job is cancelled.
    bool Send(const std::vector<uint8_t>& pdf, const std::string& documentName);
    void Cancel();

  private:
    struct Connection;
    SpoolJob(std::unique_ptr<Connection> connection, int id);
    std::unique_ptr<Connection> connection_;
    int id_ = 0;
    bool done_ = false;
};

}  // namespace platform::print
