// Printing a bitmap on one page: where it lands on the page, which bitmap
// files are refused, and whole jobs sent to a private CUPS scheduler.
#include "LIBWIN/print/OcPrint.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "tests/support/CupsServer.h"
#include "tests/support/PdfPages.h"

namespace {

namespace fs = std::filesystem;

// One folder per test, named after the running test, so tests do not meet in each other's files.
// It needs a test in progress, because current_test_info() is null outside one.
fs::path TestFolder() {
    const char* tmp = std::getenv("TEST_TMPDIR");
    const fs::path folder =
        fs::path(tmp ? tmp : "/tmp/") /
        ("print-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder);
    return folder;
}

// ---- Page fit

struct FitCase {
    const char* name;
    int pageW, pageH, bmpW, bmpH;
    OcPrintPlacement expected;
};

TEST(PrintPageFit, PicturesFillTheWidthOrTheHeightCentred) {
    // The expected values are left, top, width and height. Portrait: 4800 * 480 / 640 = 3600 rows,
    // and (6600 - 3600) / 2 = 1500 above. Landscape: the width would need 4950 rows of 4800, so
    // the height decides: 4800 * 640 / 480 = 6400 columns, with 100 to the left. At 300 dpi 1912.5
    // rows are cut to 1912, which puts the top at 694. A zero size gives an empty placement.
    const FitCase cases[] = {
        {"portrait page", 4800, 6600, 640, 480, {0, 1500, 4800, 3600}},
        {"landscape page: too tall by width, fitted by height", 6600, 4800, 640, 480, {100, 0, 6400, 4800}},
        {"square page", 5000, 5000, 640, 480, {0, 625, 5000, 3750}},
        {"a tall picture on a portrait page", 4800, 6600, 480, 640, {0, 100, 4800, 6400}},
        {"letter at 300 dpi", 2550, 3300, 640, 480, {0, 694, 2550, 1912}},
        {"no page", 0, 6600, 640, 480, {}},
        {"no picture width", 4800, 6600, 0, 480, {}},
        {"no picture height", 4800, 6600, 640, 0, {}},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(OC_FitToPage(c.pageW, c.pageH, c.bmpW, c.bmpH), c.expected) << c.name;
    }
}

// ---- Bitmap files for printing

struct BmpFields {
    // The defaults describe a valid file, and each case changes what it needs. 0x4D42 stored low
    // byte first spells "BM".
    uint16_t type = 0x4D42;
    // The file header takes 14 bytes and the information header 40, so pixels without a palette
    // start at 54.
    uint32_t offset = 54;
    uint32_t infoSize = 40;
    int32_t width = 3, height = 2;
    uint16_t planes = 1, bits = 24;
    uint32_t compression = 0, sizeImage = 0, coloursUsed = 0;
    size_t paletteBytes = 0;
    size_t pixelBytes = 24;  // two rows of 3 pixels, 9 bytes padded to 12
};

// The real length comes from paletteBytes and pixelBytes alone, while the header says whatever the
// fields say. That is how a case can claim more than the file holds.
std::vector<uint8_t> MakeBmp(const BmpFields& f) {
    std::vector<uint8_t> file(54 + f.paletteBytes + f.pixelBytes, 0);
    // Copied byte by byte because fields such as the size at offset 2 are not aligned for their
    // type.
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&file[at], &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    put16(0, f.type);
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, f.offset);
    put32(14, f.infoSize);
    put32(18, static_cast<uint32_t>(f.width));
    put32(22, static_cast<uint32_t>(f.height));
    put16(26, f.planes);
    put16(28, f.bits);
    put32(30, f.compression);
    put32(34, f.sizeImage);
    put32(46, f.coloursUsed);
    // Each pixel byte holds the low 8 bits of its own file offset, so a loader that starts at the
    // wrong place shows up. The first one is 54 both at offset 54 and, behind a palette, at 1078
    // (1078 - 1024 = 54).
    for (size_t i = 54 + f.paletteBytes; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i);
    return file;
}

struct LoadCase {
    const char* name;
    // Applied to the default fields after sizeImage has been set to 24.
    std::function<void(BmpFields&)> change;
    bool loads;
};

TEST(PrintBitmapFile, OnlyWholeUncompressedBitmapsAreRead) {
    // Some refusals rest on arithmetic. A 124-byte information header would end at 14 + 124 = 138,
    // behind the pixels at 54. Rows of 12 bytes times 0x40000000 make 3 * 2^32, which is 0 in 32
    // bits, so a size check done in 32 bits would let it through. A size of 18 is two rows of 9
    // bytes without their padding, where 24 are needed.
    const LoadCase cases[] = {
        {"a whole 24-bit bitmap", [](BmpFields&) {}, true},
        {"size 0 is read as padded rows", [](BmpFields& f) { f.sizeImage = 0; }, true},
        {"a top-down bitmap", [](BmpFields& f) { f.height = -2; }, true},
        {"an 8-bit bitmap with its palette",
         [](BmpFields& f) {
             // Three 8-bit pixels are padded to 4 bytes, so two rows take 8; the palette is 256
             // entries of 4 bytes. sizeImage still says 24, more than the file has, and the file
             // loads all the same.
             f.bits = 8;
             f.offset = 54 + 1024;
             f.paletteBytes = 1024;
             f.pixelBytes = 8;
         },
         true},
        {"not BM", [](BmpFields& f) { f.type = 0x4D43; }, false},
        {"pixels before the information header", [](BmpFields& f) { f.offset = 40; }, false},
        {"pixels past the end of the file", [](BmpFields& f) { f.offset = 1000; }, false},
        {"an information header too small", [](BmpFields& f) { f.infoSize = 12; }, false},
        {"an information header past the pixels", [](BmpFields& f) { f.infoSize = 124; }, false},
        {"width 0 (a division by zero when fitted)", [](BmpFields& f) { f.width = 0; }, false},
        {"height 0", [](BmpFields& f) { f.height = 0; }, false},
        {"a negative width", [](BmpFields& f) { f.width = -3; }, false},
        {"a huge height", [](BmpFields& f) { f.height = 0x40000000; }, false},
        {"16 bits per pixel", [](BmpFields& f) { f.bits = 16; }, false},
        {"compressed", [](BmpFields& f) { f.compression = 1; }, false},
        {"an 8-bit bitmap without room for its palette",
         [](BmpFields& f) {
             // The offset stays at 54, directly behind the headers, which leaves no space for a
             // palette.
             f.bits = 8;
             f.pixelBytes = 8;
         },
         false},
        {"more colours than 8 bits hold",
         [](BmpFields& f) {
             f.bits = 8;
             f.offset = 54 + 1024;
             f.paletteBytes = 1024;
             f.pixelBytes = 8;
             // The only difference from the 8-bit bitmap that loads: 8 bits can name 256 colours
             // at most.
             f.coloursUsed = 300;
         },
         false},
        {"rows cut short", [](BmpFields& f) { f.pixelBytes = 23; }, false},
        {"a pixel size smaller than the rows", [](BmpFields& f) { f.sizeImage = 18; }, false},
        {"a pixel size larger than the file", [](BmpFields& f) { f.sizeImage = 1 << 30; }, true},
    };
    const fs::path folder = TestFolder();
    for (const LoadCase& c : cases) {
        BmpFields fields;
        // The true size of two padded rows, so a case that does not touch sizeImage has a correct
        // one.
        fields.sizeImage = 24;
        c.change(fields);
        const std::vector<uint8_t> bytes = MakeBmp(fields);
        const fs::path path = folder / "picture.bmp";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is loaded. Each case overwrites the one before.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Starts as a pointer that is not null, so the check below proves that a refusal sets it
        // to null and does not merely leave it alone.
        BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(1);
        void* bits = LoadBmpFile(path.c_str(), &info);
        EXPECT_EQ(bits != nullptr, c.loads) << c.name;
        EXPECT_EQ(info != nullptr, c.loads) << c.name;
        if (bits) {
            EXPECT_EQ(info->bmiHeader.biWidth, fields.width) << c.name;
            // The pixels are the file's bytes behind the headers.
            EXPECT_EQ(static_cast<uint8_t*>(bits)[0], static_cast<uint8_t>(fields.offset)) << c.name;
        }
        // Refused files pass through here too, with both pointers null.
        FreeBmpFile(info, bits);
    }
    BITMAPINFO* info = nullptr;
    EXPECT_EQ(LoadBmpFile((folder / "missing.bmp").c_str(), &info), nullptr);
    EXPECT_EQ(info, nullptr);
}

// ---- Jobs

// A 640 x 480 24-bit DIB: red on the left half, blue on the right.
struct TestPicture {
    // A 24-bit bitmap needs no colour table, so the header alone is enough behind Info().
    std::vector<uint8_t> header = std::vector<uint8_t>(sizeof(BITMAPINFOHEADER), 0);
    // A row is 640 * 3 = 1920 bytes, already a multiple of 4. With no padding, a pixel is found at
    // (y * 640 + x) * 3.
    std::vector<uint8_t> bits = std::vector<uint8_t>(640 * 480 * 3);
    TestPicture() {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = 640;
        // A positive height means the bottom row comes first. All rows are alike, so the job tests
        // do not depend on the direction.
        h.biHeight = 480;
        h.biPlanes = 1;
        h.biBitCount = 24;
        std::memcpy(header.data(), &h, sizeof h);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t* p = &bits[(static_cast<size_t>(y) * 640 + x) * 3];
                p[0] = x < 320 ? 0 : 255;  // blue
                p[1] = 0;                  // green
                p[2] = x < 320 ? 255 : 0;  // red
            }
    }
    // Points into header, so it is valid as long as the picture itself.
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(header.data()); }
};

TEST(PrintDib, NothingToPrintIsAFailure) {
    TestPicture picture;
    EXPECT_EQ(PrintDib(nullptr, picture.bits.data()), 0);
    EXPECT_EQ(PrintDib(picture.Info(), nullptr), 0);
}

class PrintJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = CupsServer::Unavailable();
        // Skipping returns from SetUp and the test body does not run, so server_ may stay null
        // here.
        if (!why.empty()) GTEST_SKIP() << why;
        server_ = std::make_unique<CupsServer>(TestFolder() / "cups");
        ASSERT_TRUE(server_->Running()) << "cupsd did not start:\n" << server_->Log();
        // libcups keeps the server it found first; each test has its own.
        cupsSetServer(server_->Server().c_str());
    }
    // Armed steps are global state. Clearing them here keeps a test that stopped early from making
    // the next one fail.
    void TearDown() override { platform::testing::DisarmAll(); }

    std::unique_ptr<CupsServer> server_;
    TestPicture picture_;
};

TEST_F(PrintJobTest, ThePictureArrivesAsOneLetterPageAtThePrintersResolution) {
    // Adding a printer also gives the server its default one, which GetDefaultPrinterDC and
    // PrintDib rely on. The returned path is where the finished job appears.
    const fs::path out = server_->AddFilePrinter("album");
    HDC dc = GetDefaultPrinterDC();
    ASSERT_NE(dc, nullptr);
    // Letter paper at 300 dpi: 8.5 * 300 = 2550 by 11 * 300 = 3300 pixels.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300);
    DeleteDC(dc);

    ASSERT_EQ(PrintDib(picture_.Info(), picture_.bits.data()), 1);
    const std::vector<PdfPage> pages = ReadPdfPages(CupsServer::WaitForFile(out));
    ASSERT_EQ(pages.size(), 1u) << server_->Log();
    const PdfPage& page = pages[0];
    // PDF measures in points of 1/72 inch: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_DOUBLE_EQ(page.paperWidth, 612.0);
    EXPECT_DOUBLE_EQ(page.paperHeight, 792.0);
    ASSERT_EQ(page.width, 2550);
    ASSERT_EQ(page.height, 3300);
    ASSERT_FALSE(page.rgb.empty());
    // White above and below the picture; the picture 1912 rows tall from row 694.
    const uint8_t white[3] = {255, 255, 255};
    // Row 693 is the last one above the picture, and 694 + 1912 = 2606 the first one below it.
    EXPECT_EQ(std::memcmp(page.At(1275, 693), white, 3), 0);
    EXPECT_EQ(std::memcmp(page.At(1275, 694 + 1912), white, 3), 0);
    const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    // The colours meet at column 1275, so column 10 is red and 2540 blue. Reading opposite corners
    // checks the extent, the sides and the order of the colour bytes together.
    EXPECT_EQ(std::memcmp(page.At(10, 694), red, 3), 0);
    EXPECT_EQ(std::memcmp(page.At(2540, 694 + 1911), blue, 3), 0);
}

TEST_F(PrintJobTest, TheJobCarriesTheAlbumsDocumentName) {
    const fs::path out = server_->AddFilePrinter("album");
    ASSERT_EQ(PrintDib(picture_.Info(), picture_.bits.data()), 1);
    const std::vector<uint8_t> file = CupsServer::WaitForFile(out);
    // The title is searched for as plain text in the raw bytes of the PDF.
    EXPECT_NE(std::string(file.begin(), file.end()).find("/Title (Tidewake Photo Album Image)"),
              std::string::npos);
}

TEST_F(PrintJobTest, WithoutADefaultPrinterNothingIsPrinted) {
    // No printer has been added to this test's server, so there is no default to open.
    EXPECT_EQ(GetDefaultPrinterDC(), nullptr);
    EXPECT_EQ(PrintDib(picture_.Info(), picture_.bits.data()), 0);
}

TEST_F(PrintJobTest, APrinterThatRefusesJobsFailsThePrint) {
    const fs::path out = server_->AddFilePrinter("album");
    // The printer still exists as the default; it just takes no jobs, so the failure comes from
    // the job and not from a missing printer.
    server_->Reject("album");
    EXPECT_EQ(PrintDib(picture_.Info(), picture_.bits.data()), 0);
    // That nothing arrives can only be shown by waiting a while, here 1500 ms.
    EXPECT_TRUE(CupsServer::WaitForFile(out, 1500).empty());
}

TEST_F(PrintJobTest, AJobWhoseStepFailsIsReportedAndNothingArrives) {
    const fs::path out = server_->AddFilePrinter("album");
    for (const char* step : {"print.startdoc", "print.startpage", "print.endpage", "print.enddoc"}) {
        // One step is armed at a time and disarmed again before the next, so each failure belongs
        // to the step named in the message.
        platform::testing::Arm(step);
        EXPECT_EQ(PrintDib(picture_.Info(), picture_.bits.data()), 0) << step;
        platform::testing::Disarm(step);
    }
    // Checked once for all four failed jobs, since they would share this output file.
    EXPECT_TRUE(CupsServer::WaitForFile(out, 1500).empty());
    // The printer still prints afterwards: no job was left open.
    EXPECT_EQ(PrintDib(picture_.Info(), picture_.bits.data()), 1);
    EXPECT_EQ(ReadPdfPages(CupsServer::WaitForFile(out)).size(), 1u);
}

}  // namespace
