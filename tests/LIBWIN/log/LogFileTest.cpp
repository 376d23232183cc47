/*
 * Checks LogFile by driving it through its public calls and then reading the file back from disk.
 * The fixture gives each test its own path, and the test opens the log there itself. Since dates
 * and times change from run to run, the helpers recognise header and footer by their shape and
 * strip the header, so that the entries can be compared exactly. The last test goes through the
 * global g_Log instead, because that is where the logging macros write.
 */
#include "LIBWIN/log/LogFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LIBWIN/log/Diagnostic.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

// Binary mode lets line breaks be compared byte for byte. A file that cannot be opened reads as
// "", the same as an empty one.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder per test, removed afterwards.
class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name keep test processes running side by side out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("logfile-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Only the path is set; the file does not exist until a test creates it.
        file_ = dir_ / "log";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path file_;
};

// "h:mm:ss AM" as the system locale writes the time.
bool IsTime(const std::string& text) {
    int hours = 0, minutes = 0, seconds = 0, used = 0;
    char half[3] = {};
    // %n stores how many characters were read but does not count as a conversion, hence 4 and not
    // 5. The set [AMP] would also accept "MA" or "PP", so the half is compared again below.
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d %2[AMP]%n", &hours, &minutes, &seconds, half, &used) != 4) {
        return false;
    }
    // Nothing may follow the time, and the shortest valid one, such as "9:05:07 AM", has ten
    // characters.
    return used == static_cast<int>(text.size()) && text.size() >= 10 &&
           (std::string(half) == "AM" || std::string(half) == "PM");
}

// "\n\n<time>\n\n"
bool IsFooter(const std::string& text) {
    // The size check comes first so that size() - 4 cannot wrap around. For "\n\n9:05:07 AM\n\n",
    // 14 characters, the middle ten go to IsTime.
    return text.size() > 4 && text.compare(0, 2, "\n\n") == 0 &&
           text.compare(text.size() - 2, 2, "\n\n") == 0 && IsTime(text.substr(2, text.size() - 4));
}

struct Header {
    std::string date;
    std::string time;
    size_t length = 0;  // 0 when the text does not start with a header
};

// "<long date>\n<time>\n\n" at the start of text.
Header ParseHeader(const std::string& text) {
    Header header;
    size_t dateEnd = text.find('\n');
    if (dateEnd == std::string::npos || dateEnd == 0) return header;
    size_t timeEnd = text.find('\n', dateEnd + 1);
    if (timeEnd == std::string::npos || text.compare(timeEnd, 2, "\n\n") != 0) return header;
    std::string time = text.substr(dateEnd + 1, timeEnd - dateEnd - 1);
    if (!IsTime(time)) return header;
    header.date = text.substr(0, dateEnd);
    header.time = time;
    // Counts both line breaks after the time. With a 20-character date and a 10-character time,
    // timeEnd is 31 and the entries start at 33.
    header.length = timeEnd + 2;
    return header;
}

std::string LongDate() {
    char date[256] = {};
    GetDateFormatA(LOCALE_SYSTEM_DEFAULT, DATE_LONGDATE, nullptr, nullptr, date, sizeof date);
    return date;
}

// The entries after the header, which must stand at the start.
std::string EntriesAfterHeader(const std::string& content) {
    Header header = ParseHeader(content);
    // An ASSERT macro returns without a value and cannot be used here. When the header is missing,
    // length is 0 and the whole content is returned, so the caller's comparison shows it.
    EXPECT_NE(header.length, 0u) << "no header at the start of: " << content;
    return content.substr(header.length);
}

TEST_F(LogFileTest, HeaderComesOnceBeforeTheFirstEntryAndEachEntryIsFlushed) {
    LogFile log;
    ASSERT_EQ(log.Open(file_.c_str(), 1), 0);
    EXPECT_EQ(ReadAll(file_), "") << "opening writes nothing";

    // The date is taken before and after the print, as midnight may pass in between; either one is
    // accepted below.
    std::string dateBefore = LongDate();
    log.Print("Version %d.%02d\n", 1, 5);
    std::string dateAfter = LongDate();
    std::string first = ReadAll(file_);  // read while still open: flushed
    EXPECT_EQ(EntriesAfterHeader(first), "Version 1.05\n");

    // The header's date is the long date of the system locale.
    std::string date = ParseHeader(first).date;
    EXPECT_TRUE(date == dateBefore || date == dateAfter) << date;

    // Entries without a line break run on into the next one; no second header.
    log.Print("Loading");
    log.Print(" %s", "mesh");
    EXPECT_EQ(EntriesAfterHeader(ReadAll(file_)), "Version 1.05\nLoading mesh");
    log.Print(" done\n");
    EXPECT_EQ(EntriesAfterHeader(ReadAll(file_)), "Version 1.05\nLoading mesh done\n");
}

TEST_F(LogFileTest, EntryIsCutAt255CharactersAfterTheHeader) {
    LogFile log;
    ASSERT_EQ(log.Open(file_.c_str(), 1), 0);
    std::string longText(300, 'x');
    log.Print("%s", longText.c_str());
    // The last 45 characters are lost, and the header does not count towards the 255.
    EXPECT_EQ(EntriesAfterHeader(ReadAll(file_)), std::string(255, 'x'));
    log.Print("%s", std::string(255, 'y').c_str());  // exactly 255 fits whole
    EXPECT_EQ(EntriesAfterHeader(ReadAll(file_)), std::string(255, 'x') + std::string(255, 'y'));
}

TEST_F(LogFileTest, LogNeverPrintedGetsNoHeaderButTheFooterOnce) {
    LogFile log;
    ASSERT_EQ(log.Open(file_.c_str(), 1), 0);
    log.Close();
    std::string content = ReadAll(file_);
    EXPECT_TRUE(IsFooter(content)) << content;

    // Closed: every operation does nothing, closing again writes no second footer.
    log.Close();
    log.Print("late\n");
    log.WriteHeader();
    log.WriteFooter();
    log.WriteDate();
    log.WriteTime();
    log.WriteNewlines(3);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(ReadAll(file_), content);
}

TEST_F(LogFileTest, WholeFileIsHeaderEntriesFooter) {
    {
        // The inner scope ends the log's life before the file is read, as the footer is expected
        // from the destructor.
        LogFile log;
        ASSERT_EQ(log.Open(file_.c_str(), 1), 0);
        log.Print("one\n");
        log.Print("two\n");
    }  // the destructor closes and writes the footer
    std::string entries = EntriesAfterHeader(ReadAll(file_));
    // Stops the test here if the text is too short, since substr(8) would throw.
    ASSERT_GE(entries.size(), 8u);
    EXPECT_EQ(entries.substr(0, 8), "one\ntwo\n");
    EXPECT_TRUE(IsFooter(entries.substr(8))) << entries;
}

TEST_F(LogFileTest, TruncateOrAppend) {
    {
        std::ofstream old(file_);
        old << "old run\n";
    }
    {
        LogFile log;
        // A second argument of 0 keeps the old content and appends; 1 empties the file.
        ASSERT_EQ(log.Open(file_.c_str(), 0), 0);
        log.Print("appended\n");
        std::string content = ReadAll(file_);
        ASSERT_EQ(content.rfind("old run\n", 0), 0u) << content;
        // Skips the 8 bytes of "old run\n": the new header follows the old text and is not at the
        // start of the file.
        EXPECT_EQ(EntriesAfterHeader(content.substr(8)), "appended\n");
    }
    LogFile log;
    ASSERT_EQ(log.Open(file_.c_str(), 1), 0);
    EXPECT_EQ(ReadAll(file_), "");
}

TEST_F(LogFileTest, OpenFailureLeavesAClosedLogThatIgnoresEverything) {
    LogFile log;
    // The parent folder does not exist, so the file cannot be created.
    fs::path missing = dir_ / "no such folder" / "log";
    EXPECT_EQ(log.Open(missing.c_str(), 1), -1);
    EXPECT_FALSE(log.IsOpen());
    log.Print("nothing\n");
    log.WriteNewlines(2);
    log.Close();
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(LogFileTest, WriteNewlinesWritesCountLineBreaks) {
    LogFile log;
    ASSERT_EQ(log.Open(file_.c_str(), 1), 0);
    // Zero and negative counts must add nothing, or the time would not start right after the three
    // line breaks.
    log.WriteNewlines(0);
    log.WriteNewlines(-2);
    log.WriteNewlines(3);
    log.WriteTime();
    // Flushes every open output stream, so the check does not rely on these calls flushing as
    // Print does.
    std::fflush(nullptr);
    std::string content = ReadAll(file_);
    ASSERT_EQ(content.substr(0, 3), "\n\n\n");
    EXPECT_TRUE(IsTime(content.substr(3))) << content;
}

// The release build writes only the failure message: no position line, no
// diagnostic progress lines.
TEST_F(LogFileTest, ReleaseBuildWritesNoPositionLine) {
    // Stops a diagnostic build at compile time, where the expected text below would not hold.
    static_assert(OC_DIAGNOSTIC == 0);
    ASSERT_EQ(g_Log.Open(file_.c_str(), 1), 0);
    g_Log.Print("start\n");
    OC_LOG_ERROR("Loading mesh failed '%s'\n", "sky.lmo");
    OC_DIAG_PRINT("diagnostic only\n");
    EXPECT_EQ(EntriesAfterHeader(ReadAll(file_)), "start\nLoading mesh failed 'sky.lmo'\n");
    // The global log outlives the test, so it is closed before TearDown removes its folder.
    g_Log.Close();
}

}  // namespace
