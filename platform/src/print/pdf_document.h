// A PDF document of whole-page pictures: each page one RGB raster drawn over
// the printable part of a page of the given paper size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::print {

struct PdfPageGeometry {
    double paperWidth = 0, paperHeight = 0;  // points (1/72 inch)
    // The printable rectangle the raster covers, from the paper's lower left corner.
    double left = 0, bottom = 0, width = 0, height = 0;
};

class PdfDocument {
  public:
    explicit PdfDocument(std::string title) : title_(std::move(title)) {}

    // rgb: width x height pixels of red, green, blue, top row first. False
    // when the raster cannot be compressed.
    bool AddPage(const uint8_t* rgb, int width, int height, const PdfPageGeometry& geometry);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The whole file.
    std::vector<uint8_t> Finish() const;

  private:
    struct Page {
        int width, height;
        PdfPageGeometry geometry;
        std::vector<uint8_t> compressed;
    };
    std::string title_;
    std::vector<Page> pages_;
};

}  // namespace platform::print
