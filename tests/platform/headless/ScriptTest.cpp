/*
 * Parses event scripts from text and checks the resulting queue. Lines that give a single event
 * and lines that must fail are tables run through parameterised tests, where each row is reported
 * as its own test. Separate tests cover commands with other arguments, the ordering of events by
 * time, and a script file that cannot be opened. Events and error text come back through reference
 * parameters, and the return value tells which of them to look at.
 */
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>

#include "backends/headless/script.h"

namespace {

using platform::ParseScript;
using platform::ScriptEvent;
using Kind = ScriptEvent::Kind;

struct GoodLine {
    const char* line;
    Kind kind;
    uint32_t time;
    int code;
    int code2;
    bool down;
};

// gtest finds this overload by the argument's type and prints the script line in place of the raw
// bytes of the struct.
void PrintTo(const GoodLine& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

// All fields are compared for each kind, so a command that has no use for code, code2 or down must
// leave them at the values in its row.
TEST_P(GoodLines, ParseIntoOneEvent) {
    const GoodLine& c = GetParam();
    std::deque<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(c.line, events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    const ScriptEvent& e = events[0];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.time, c.time);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.code2, c.code2);
    EXPECT_EQ(e.down, c.down);
}

// A key name stands for both codes, so "escape" gives 1 and 27 just like the numeric form in the
// first row. Names and answers ignore case, and the answers become the Win32 dialog results: OK 1,
// Yes 6, No 7. "quit" without a number means code 0. A 0x prefix makes a number hexadecimal, so
// 0x10 is time 16.
INSTANTIATE_TEST_SUITE_P(
    Script, GoodLines,
    ::testing::Values(GoodLine{"100 key 1 27 down", Kind::Key, 100, 1, 27, true},
                      GoodLine{"0x10 key 0x1c 0x0d up", Kind::Key, 16, 0x1C, 0x0D, false},
                      GoodLine{"5 key escape down", Kind::Key, 5, 0x01, 0x1B, true},
                      GoodLine{"5 key RETURN up # comment", Kind::Key, 5, 0x1C, 0x0D, false},
                      GoodLine{"  7   mouse   down 1", Kind::MouseButton, 7, 1, 0, true},
                      GoodLine{"8 mouse up 0", Kind::MouseButton, 8, 0, 0, false},
                      GoodLine{"9 activate", Kind::Activate, 9, 0, 0, true},
                      GoodLine{"9 deactivate", Kind::Activate, 9, 0, 0, false},
                      GoodLine{"10 close", Kind::Close, 10, 0, 0, false},
                      GoodLine{"11 quit", Kind::Quit, 11, 0, 0, false},
                      GoodLine{"11 quit 3", Kind::Quit, 11, 3, 0, false},
                      GoodLine{"12 exit 255", Kind::Exit, 12, 255, 0, false},
                      GoodLine{"0 answer no", Kind::Answer, 0, 7, 0, false},
                      GoodLine{"3 answer Yes", Kind::Answer, 3, 6, 0, false},
                      GoodLine{"3 answer OK", Kind::Answer, 3, 1, 0, false},
                      // Leading zeros are decimal, as the format says.
                      GoodLine{"0100 exit 010", Kind::Exit, 100, 10, 0, false}));

TEST(ScriptTest, ArgumentsOfMouseTextPostAndCapture) {
    std::deque<ScriptEvent> events;
    std::string error;
    // Text runs to the end of its line, so a # in it is kept, while after a key command it starts
    // a comment. Text may also be empty, as the last line shows; a capture without a name is an
    // error.
    ASSERT_TRUE(
        ParseScript("1 mouse move -5 12\n"
                    "2 text Hello # not a comment\n"
                    "3 post 1025 2 3\n"
                    "4 capture frame.png\n"
                    "5 text\n",
                    events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, Kind::MouseMove);
    EXPECT_EQ(events[0].x, -5);
    EXPECT_EQ(events[0].y, 12);
    EXPECT_EQ(events[1].kind, Kind::Text);
    EXPECT_EQ(events[1].text, "Hello # not a comment");
    EXPECT_EQ(events[2].kind, Kind::Post);
    EXPECT_EQ(events[2].message, 1025u);
    EXPECT_EQ(events[2].wParam, 2u);
    EXPECT_EQ(events[2].lParam, 3);
    EXPECT_EQ(events[3].kind, Kind::Capture);
    EXPECT_EQ(events[3].text, "frame.png");
    EXPECT_EQ(events[4].text, "");
}

TEST(ScriptTest, TapIsDownThenUpAndEventsAreOrderedByTime) {
    std::deque<ScriptEvent> events;
    std::string error;
    // Four commands give five events, because tap becomes a press at 100 and a release at 150. The
    // activate at 120 has to land between the two, so the order must be settled after taps are
    // split.
    ASSERT_TRUE(
        ParseScript("# a script\n"
                    "\n"
                    "200 close\n"
                    "100 tap A\n"
                    "120 activate\n"
                    "200 quit\n",
                    events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].time, 100u);
    EXPECT_EQ(events[0].kind, Kind::Key);
    EXPECT_EQ(events[0].code, 0x1E);
    EXPECT_EQ(events[0].code2, 'A');
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].kind, Kind::Activate);
    EXPECT_EQ(events[2].time, 150u);
    EXPECT_EQ(events[2].code, 0x1E);
    EXPECT_FALSE(events[2].down);
    // Same time: kept in the order written.
    EXPECT_EQ(events[3].kind, Kind::Close);
    EXPECT_EQ(events[4].kind, Kind::Quit);
}

struct BadLine {
    const char* script;
    int line;  // the line the error names
};

void PrintTo(const BadLine& c, std::ostream* out) {
    *out << '"' << c.script << '"';
}

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, FailNamingTheLineAndKeepNoEvents) {
    const BadLine& c = GetParam();
    std::deque<ScriptEvent> events;
    // An event placed beforehand shows both mistakes: a parser that cleared the list would leave
    // 0, and one that added events before failing would leave more than 1.
    events.push_back(ScriptEvent{});
    std::string error;
    EXPECT_FALSE(ParseScript(c.script, events, error));
    EXPECT_EQ(error.rfind("script line " + std::to_string(c.line) + ":", 0), 0u) << error;
    EXPECT_EQ(events.size(), 1u) << "the event list is left alone";
}

// Lines count from 1, with comments and blank lines included, so the third line of "# one\n\n3
// close extra" is reported as 3. A number must fill its whole word, which rules out 12abc, and
// extra words after a complete command are errors too. 4294967296 is one more than 32 bits can
// hold.
INSTANTIATE_TEST_SUITE_P(
    Script, BadLines,
    ::testing::Values(BadLine{"soon close", 1}, BadLine{"-5 close", 1}, BadLine{"1 close\n2", 2},
                      BadLine{"1 close\n2 jump", 2}, BadLine{"1 key 1 27 sideways", 1},
                      BadLine{"1 key NOSUCHKEY down", 1}, BadLine{"1 key A", 1}, BadLine{"1 key A left", 1},
                      BadLine{"1 tap", 1}, BadLine{"1 mouse move 5", 1}, BadLine{"1 mouse move x 5", 1},
                      BadLine{"1 mouse down", 1}, BadLine{"1 mouse click 0", 1}, BadLine{"1 activate now", 1},
                      BadLine{"1 post 1 2", 1}, BadLine{"1 quit x", 1}, BadLine{"1 exit", 1},
                      BadLine{"1 capture", 1}, BadLine{"1 answer", 1}, BadLine{"1 answer maybe", 1},
                      BadLine{"# one\n\n3 close extra", 3}, BadLine{"12abc close", 1},
                      // Past the 32-bit millisecond clock.
                      BadLine{"4294967296 close", 1}));

TEST(ScriptTest, LoadScriptReportsAMissingFile) {
    std::deque<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(platform::LoadScript("/nonexistent/script.txt", events, error));
    // The message has to carry the path, so that the user can see which file was meant.
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

}  // namespace
