/*
 * Builds a PDF 1.4 file in memory from RGB rasters, one picture to a page. AddPage compresses a
 * raster at once with zlib and keeps the compressed bytes with the picture's size and geometry, so
 * the caller's buffer is no longer needed once it returns. Finish walks the kept pages and writes
 * numbered objects through Writer, which notes the byte offset at which an object begins, so that
 * Close can list those offsets in the cross-reference table. Finish leaves the document as it was,
 * so more pages can be added and the file built again.
 */
#include "print/pdf_document.h"

#include <zlib.h>

#include <cstdio>

namespace platform::print {
namespace {

// A PDF literal string: backslash, parentheses and non-printing bytes escaped.
std::string Literal(const std::string& text) {
    std::string out = "(";
    for (unsigned char c : text) {
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            // Three octal digits are written even for small values, so a digit that follows in the
            // text is not taken into the escape: byte 0xE9 becomes \351 and a newline becomes
            // \012.
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + ")";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool Deflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    // The output is sized for the worst case beforehand, so one deflate call with Z_FINISH can
    // complete the stream; a result other than Z_STREAM_END counts as failure.
    out.resize(deflateBound(&stream, static_cast<uLong>(size)));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

class Writer {
  public:
    void Text(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    void Bytes(const std::vector<uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // Starts object number n (numbered 1, 2, ... in order).
    void BeginObject(int n) {
        if (static_cast<int>(offsets_.size()) < n) offsets_.resize(n);
        // Slot n - 1 belongs to object n. The offset is taken before the header text goes in,
        // because the table must point at the "n 0 obj" line itself.
        offsets_[n - 1] = bytes_.size();
        Text(std::to_string(n) + " 0 obj\n");
    }
    void EndObject() { Text("\nendobj\n"); }
    // Must come last: it moves the buffer out, leaving the writer without its bytes.
    std::vector<uint8_t> Close(int root, int info) {
        const size_t xref = bytes_.size();
        // Entry 0 heads the list of free objects, so the table has one entry more than there are
        // objects: one page makes 6 objects and 7 entries.
        Text("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        for (size_t offset : offsets_) {
            char line[24];
            // A PDF reader finds entries by position, so an entry must be exactly 20 bytes,
            // including the space before the newline.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            Text(line);
        }
        Text("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
             " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n");
        return std::move(bytes_);
    }

  private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> offsets_;
};

}  // namespace

bool PdfDocument::AddPage(const uint8_t* rgb, int width, int height, const PdfPageGeometry& geometry) {
    if (!rgb || width <= 0 || height <= 0) return false;
    Page page{width, height, geometry, {}};
    if (!Deflate(rgb, static_cast<size_t>(width) * height * 3, page.compressed)) return false;
    pages_.push_back(std::move(page));
    return true;
}

std::vector<uint8_t> PdfDocument::Finish() const {
    // Objects: 1 catalogue, 2 page tree, 3 information, then per page its
    // page, content and image objects.
    Writer w;
    w.Text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    const int count = PageCount();
    // Page k owns objects 4 + 3k to 6 + 3k: the first page has 4, 5 and 6, the second 7, 8 and 9.
    // Fixed numbers let the page tree name pages that are not written yet.
    auto pageObject = [](int k) { return 4 + 3 * k; };
    w.BeginObject(1);
    w.Text("<< /Type /Catalog /Pages 2 0 R >>");
    w.EndObject();
    w.BeginObject(2);
    std::string kids;
    for (int k = 0; k < count; ++k) kids += std::to_string(pageObject(k)) + " 0 R ";
    w.Text("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(count) + " >>");
    w.EndObject();
    w.BeginObject(3);
    w.Text("<< /Title " + Literal(title_) + " /Producer (Tidewake) >>");
    w.EndObject();
    for (int k = 0; k < count; ++k) {
        const Page& p = pages_[k];
        const PdfPageGeometry& g = p.geometry;
        const int n = pageObject(k);
        w.BeginObject(n);
        w.Text("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(g.paperWidth) + " " +
               Number(g.paperHeight) + "] /Resources << /XObject << /Im0 " + std::to_string(n + 2) +
               " 0 R >> >> /Contents " + std::to_string(n + 1) + " 0 R >>");
        w.EndObject();
        // PDF draws an image into a unit square; the matrix stretches that square to the printable
        // size and moves it to the left and bottom margins.
        const std::string content = "q " + Number(g.width) + " 0 0 " + Number(g.height) + " " +
                                    Number(g.left) + " " + Number(g.bottom) + " cm /Im0 Do Q";
        w.BeginObject(n + 1);
        w.Text("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        w.EndObject();
        w.BeginObject(n + 2);
        w.Text("<< /Type /XObject /Subtype /Image /Width " + std::to_string(p.width) + " /Height " +
               std::to_string(p.height) +
               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
               std::to_string(p.compressed.size()) + " >>\nstream\n");
        w.Bytes(p.compressed);
        w.Text("\nendstream");
        w.EndObject();
    }
    return w.Close(1, 3);
}

}  // namespace platform::print
