// The diagnostic build's bitmap loading lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LIBWIN/log/LogFile.h"
#include "LIBWIN/sprite/OcSprite.h"
#include "tools/demodata/bmp_writer.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Supplies a DirectDraw object, a 64 x 48 system memory surface as the screen, and the global log
// opened on a file that the tests read back.
class DiagnosticSpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&dd_)), DD_OK);
        // QueryInterface took its own reference for dd_, so the object outlives this release.
        first->Release();
        // DirectDraw wants a cooperative level before it creates surfaces.
        dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        screen_ = CreateSystemMemorySurface(dd_, 64, 48);
        logPath_ = ::testing::TempDir() + "diag_sprite.log";
        ASSERT_EQ(g_Log.Open(logPath_.c_str(), 1), 0);
    }
    void TearDown() override {
        g_Log.Close();
        // The surface goes before the DirectDraw object that created it.
        screen_->Release();
        dd_->Release();
    }

    IDirectDraw4* dd_ = nullptr;
    IDirectDrawSurface4* screen_ = nullptr;
    std::string logPath_;
};

TEST_F(DiagnosticSpriteTest, LoadingLogsItsSteps) {
    const std::string path = ::testing::TempDir() + "diag_sprite.bmp";
    demodata::WriteBmp24(path, demodata::Picture(5, 3, {255, 0, 0}));
    OcSprite sprite(dd_, screen_, nullptr);
    sprite.DDLoadBitmap(path.c_str());
    // Compared as one unbroken block, so the steps must appear in this order with nothing between
    // them. The size 5 x 3 is that of the picture written above.
    const std::string expected = "DDLoadBitmap " + path +
                                 "\nDDLoadBitmap GetObject\nDDLoadBitmap size 5 x 3\n" +
                                 "CreateOffScreenSurface success\n";
    EXPECT_NE(ReadAll(logPath_).find(expected), std::string::npos) << ReadAll(logPath_);
}

TEST_F(DiagnosticSpriteTest, FailureLineHasNoErrorPositionLine) {
    const std::string missing = ::testing::TempDir() + "diag_missing.bmp";
    // A failed load ends the process, so it runs in a child process. The lines the child logs go
    // to the same file, where the parent can read them afterwards.
    EXPECT_EXIT(
        {
            OcSprite sprite(dd_, screen_, nullptr);
            sprite.DDLoadBitmap(missing.c_str());
        },
        ::testing::ExitedWithCode(255), "");
    const std::string log = ReadAll(logPath_);
    EXPECT_NE(log.find("DDLoadBitmap " + missing + "\nDDLoadBitmap failed '" + missing + "'\n"),
              std::string::npos)
        << log;
    // This loader logs its failure as a plain message, without the position line that the
    // framework's failures carry.
    EXPECT_EQ(log.find("ERROR:"), std::string::npos);
}

}  // namespace
