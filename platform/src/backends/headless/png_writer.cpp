/*
 * Writes one frame to a PNG file through libpng, as palette indices for 8-bit frames and as
 * converted RGB for others.
 */
#include "backends/headless/png_writer.h"

#include <png.h>

#include <cstdio>

#include "backends/frame_convert.h"

namespace platform {

// An 8-bit frame is kept as it is shown: its palette and one index a pixel,
// so a test can tell the software renderer's frames from 16-bit ones.
bool WritePng(const std::string& path, const FrameView& frame) {
    // Checked before the file is opened, so a bad frame does not truncate an existing file.
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0) return false;
    const bool indexed = frame.bitsPerPixel == 8;
    std::vector<uint8_t> rgb = indexed ? std::vector<uint8_t>() : FrameToRgb(frame);
    png_color palette[256] = {};
    if (indexed && frame.palette) {
        for (int i = 0; i < 256; ++i) {
            palette[i] = png_color{frame.palette[i * 4], frame.palette[i * 4 + 1], frame.palette[i * 4 + 2]};
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Volatile because it changes after setjmp; an ordinary local could hold an indeterminate
    // value after libpng's longjmp.
    volatile bool ok = false;
    // A libpng error jumps back here with a nonzero value and falls through to the cleanup. The
    // vector is built earlier, so the jump skips no destructor.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height),
                     8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (indexed) png_set_PLTE(png, info, palette, 256);
        png_write_info(png, info);
        for (int y = 0; y < frame.height; ++y) {
            // Indexed rows follow the frame's pitch; converted rows are packed at three bytes a
            // pixel.
            const uint8_t* row = indexed ? frame.pixels + static_cast<size_t>(y) * frame.pitch
                                         : rgb.data() + static_cast<size_t>(y) * frame.width * 3;
            png_write_row(png, row);
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first so the file is closed after a failure too, and an error flushing the last
    // bytes counts as one.
    return std::fclose(file) == 0 && ok;
}

}  // namespace platform
