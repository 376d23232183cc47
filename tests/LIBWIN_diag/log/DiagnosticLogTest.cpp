// The diagnostic build: a position line "ERROR: <source>(<line>)" stands right
// before each failure message, and only there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LIBWIN/D3DFrame/d3dframe.h"
#include "LIBWIN/log/Diagnostic.h"
#include "LIBWIN/log/LogFile.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

// The expected texts below contain position lines, so building this test without the diagnostic
// setting must stop at compile time.
static_assert(OC_DIAGNOSTIC == 1);

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything after the "<date>\n<time>\n\n" header.
std::string Entries(const std::string& content) {
    // Cuts at the first blank line and skips both newlines, so "d\nt\n\nstart\n" gives "start\n".
    // Text without a header comes back whole and shows up in the failed comparison.
    size_t end = content.find("\n\n");
    return end == std::string::npos ? content : content.substr(end + 2);
}

// The line number of an "ERROR: <path>d3dframe.cpp(<line>)" position line.
int FrameworkLine(const std::string& text) {
    const std::string tag = "ERROR: ", file = "d3dframe.cpp(";
    size_t at = text.find(file);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(text.rfind(tag, 0), 0u) << text;
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.back(), ')') << text;
    if (at == std::string::npos) return -1;
    // The number parse stops at the closing bracket. The -1 above stands for a line without the
    // file name.
    return std::atoi(text.c_str() + at + file.size());
}

// Gives each test the global g_Log, opened on a file in its own folder. The process id and test
// name in the folder name keep parallel runs apart.
class DiagnosticLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("diaglog-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "log";
        ASSERT_EQ(g_Log.Open(file_.c_str(), 1), 0);
        // A known first entry, which the expected texts start with.
        g_Log.Print("start\n");
    }
    void TearDown() override {
        // Disarming here also covers a test that stopped early at a failed ASSERT. The log is
        // closed before its folder is removed.
        platform::testing::DisarmAll();
        g_Log.Close();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(DiagnosticLogTest, PositionLineStandsRightBeforeTheFailureMessage) {
    g_Log.Print("progress\n");
    // Must stay directly above the logging call: the expected position is the line after this one.
    int line = __LINE__ + 1;
    OC_LOG_ERROR("Loading mesh failed '%s'\n", "sky.lmo");
    g_Log.Print("after\n");
    std::string expected = "start\nprogress\nERROR: " + std::string(__FILE__) + "(" + std::to_string(line) +
                           ")\nLoading mesh failed 'sky.lmo'\nafter\n";
    EXPECT_EQ(Entries(ReadAll(file_)), expected);
}

TEST_F(DiagnosticLogTest, ProgressLinesAreWrittenWithoutPosition) {
    OC_DIAG_PRINT("Invalidating Textures...\n");
    EXPECT_EQ(Entries(ReadAll(file_)), "start\nInvalidating Textures...\n");
}

TEST_F(DiagnosticLogTest, PrintSourcePositionFormatsTagPathAndLine) {
    // The caller supplies the colon as part of the tag. The log adds the space, the bracketed line
    // number and the newline, and leaves the backslashes in the path alone.
    g_Log.PrintSourcePosition("NOTE:", "oc\\OcGame.cpp", 42);
    g_Log.Print("x\n");
    EXPECT_EQ(Entries(ReadAll(file_)), "start\nNOTE: oc\\OcGame.cpp(42)\nx\n");
}

TEST_F(DiagnosticLogTest, ClosedLogIgnoresThePositionLine) {
    g_Log.Close();
    // Read after closing, so that everything buffered is already in the file and any difference
    // comes from the two calls below.
    std::string before = ReadAll(file_);
    g_Log.ReportError("a.cpp", 1);
    g_Log.PrintSourcePosition("ERROR:", "a.cpp", 1);
    EXPECT_EQ(ReadAll(file_), before);
}

// A framework failure in this build carries the framework's own position.
TEST_F(DiagnosticLogTest, FrameworkFailureIsPrecededByItsPosition) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "diag-test";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "diag-test", "t", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    DDSURFACEDESC2 mode;
    InitSurfaceDesc(&mode, DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, 0);
    mode.dwWidth = 640;
    mode.dwHeight = 480;
    mode.ddpfPixelFormat.dwRGBBitCount = 16;

    // Makes creation of the primary surface fail for lack of video memory, which Initialize has to
    // return as its own result.
    platform::testing::Arm("ddraw.primary.vram");
    D3DFramework framework;
    EXPECT_EQ(framework.Initialize(window, nullptr, nullptr, &mode, 0x23), DDERR_OUTOFVIDEOMEMORY);
    std::string entries = Entries(ReadAll(file_));
    std::vector<std::string> lines;
    // Splits the text into lines without their newlines. An entry lacking its final newline fails
    // the test instead of being dropped.
    for (size_t at = 0; at < entries.size();) {
        size_t end = entries.find('\n', at);
        ASSERT_NE(end, std::string::npos) << entries;
        lines.push_back(entries.substr(at, end - at));
        at = end + 1;
    }
    // The start line, then two pairs of position and message.
    ASSERT_EQ(lines.size(), 5u) << entries;
    EXPECT_EQ(lines[0], "start");
    EXPECT_EQ(lines[2], "Can't create primary surface");
    EXPECT_EQ(lines[4], "Out of video memory");
    // The surface failure is logged first and comes from an earlier source line than the general
    // out-of-memory message, so the two positions must differ and rise.
    EXPECT_LT(FrameworkLine(lines[1]), FrameworkLine(lines[3]));
    DestroyWindow(window);
}

}  // namespace
