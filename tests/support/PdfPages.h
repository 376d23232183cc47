// Reads back the PDF documents the printing layer sends: each page's paper
// size and its one RGB raster.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Recovers pages by searching the PDF's raw bytes for the key sequences that introduce a media
// box, an image and its length, without parsing PDF objects. ReadPdfPages makes one PdfPage per
// media box and inflates the raster into rgb, which At then indexes at three bytes per pixel
// without checking bounds.
struct PdfPage {
    double paperWidth = 0, paperHeight = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first

    const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

inline std::vector<PdfPage> ReadPdfPages(const std::vector<uint8_t>& file) {
    const std::string text(file.begin(), file.end());
    std::vector<PdfPage> pages;
    size_t at = 0;
    while ((at = text.find("/MediaBox [0 0 ", at)) != std::string::npos) {
        PdfPage page;
        std::sscanf(text.c_str() + at, "/MediaBox [0 0 %lf %lf]", &page.paperWidth, &page.paperHeight);
        const size_t image = text.find("/Subtype /Image /Width ", at);
        if (image == std::string::npos) break;
        long length = 0;
        std::sscanf(text.c_str() + image, "/Subtype /Image /Width %d /Height %d", &page.width, &page.height);
        const size_t lengthAt = text.find("/Length ", image);
        std::sscanf(text.c_str() + lengthAt, "/Length %ld", &length);
        // The 7 is the length of the marker itself, so data is the offset of the first compressed
        // byte.
        const size_t data = text.find("stream\n", lengthAt) + 7;
        page.rgb.resize(static_cast<size_t>(page.width) * page.height * 3);
        uLongf size = static_cast<uLongf>(page.rgb.size());
        // A raster that does not inflate to exactly width * height * 3 bytes leaves rgb empty, but
        // the page is still returned with its sizes.
        if (uncompress(page.rgb.data(), &size, file.data() + data, static_cast<uLong>(length)) != Z_OK ||
            size != page.rgb.size())
            page.rgb.clear();
        pages.push_back(std::move(page));
        // Resumes after the compressed bytes, which could by chance contain the searched text.
        at = data + static_cast<size_t>(length);
    }
    return pages;
}
