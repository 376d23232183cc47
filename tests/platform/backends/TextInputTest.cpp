// Typed text becomes the game's single-byte characters, the same way on both backends.
#include <gtest/gtest.h>

#include <string>

#include "core/text_input.h"

namespace {

struct TextCase {
    const char* name;
    std::string utf8;
    std::string game;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as TextCase. Failure messages then show the row's name instead of a raw byte dump of
// the struct.
void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.name;
}

class GameText : public ::testing::TestWithParam<TextCase> {};

TEST_P(GameText, KeepsWhatTheFontsShowAndDropsTheRest) {
    const TextCase& row = GetParam();
    std::string game = platform::GameCharactersFromUtf8(row.utf8);
    EXPECT_EQ(game, row.game);
    // A std::string can carry an embedded NUL unnoticed, while code that reads it as a C string
    // would stop there, so the rule is checked apart from the expected text.
    EXPECT_EQ(game.find('\0'), std::string::npos);
}

// Some inputs are split into two literals because a hex escape swallows every hex digit after it:
// "\xbfb" would be one escape, not a byte and a 'b'. The overlong row's bytes C1 81 carry the bits
// of 0x41, 'A', and F4 90 80 80 would be 0x110000, one past the last code point; both are dropped
// whole.
INSTANTIATE_TEST_SUITE_P(
    Table, GameText,
    ::testing::Values(TextCase{"Ascii", "Marlin 42 lb!", "Marlin 42 lb!"},
                      TextCase{"EdgesOfThePrintableRange", " ~", " ~"},
                      TextCase{"ControlCharacters", "a\tb\nc\x7f", "abc"},
                      TextCase{"AccentedLetters", "Jos\xc3\xa9 M\xc3\xbcller", "Jos Mller"},
                      TextCase{"ThreeAndFourByteCharacters",
                               "\xe2\x82\xac"
                               "5 \xf0\x9f\x90\x9f!",
                               "5 !"},
                      TextCase{"StrayContinuationBytes",
                               "a\x80\xbf"
                               "b",
                               "ab"},
                      TextCase{"CutSequenceAtTheEnd", "ok\xc3", "ok"},
                      TextCase{"CutSequenceBeforeAscii",
                               "\xe2\x82"
                               "x",
                               "x"},
                      TextCase{"OverlongEncodingOfA",
                               "\xc1\x81"
                               "z",
                               "z"},
                      TextCase{"BeyondUnicode",
                               "\xf4\x90\x80\x80"
                               "q",
                               "q"},
                      TextCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Takes a code point, not UTF-8 bytes, and answers -1 for what has no game character. 31 and 127
// lie just outside the accepted range of 32 to 126.
TEST(GameText, SingleCharacters) {
    EXPECT_EQ(platform::GameCharacter('A'), 'A');
    EXPECT_EQ(platform::GameCharacter(31), -1);
    EXPECT_EQ(platform::GameCharacter(127), -1);
    EXPECT_EQ(platform::GameCharacter(0xE9), -1);
    EXPECT_EQ(platform::GameCharacter(0x20AC), -1);
}

}  // namespace
