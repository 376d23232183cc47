/*
 * Draws text with OcBitmapFont on in-memory DirectDraw surfaces and reads the pixels back to see
 * which glyph landed where. A generated sheet gives each printable character its own flat colour,
 * so a single pixel identifies the character. SetUp builds the screen and font, Make adds surfaces
 * filled with a background, and Glyphs turns a surface into a list of placed characters to
 * compare. CellColour and CellPixel must stay in step, since one paints the sheet and the other
 * predicts the 16-bit pixel read back.
 */
#include <gtest/gtest.h>

#include "platform/testing_ddraw.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LIBWIN/font/OcBitmapFont.h"
#include "tools/demodata/bmp_writer.h"

namespace {

constexpr int kCellWidth = 7, kCellHeight = 13;
constexpr uint32_t kBackground = 0x1234;

// Cell of character c is filled with a colour that names c; its last column
// stays black, so keying shows too.
demodata::Rgb CellColour(int c) {
    // Red carries the low five bits of n and green the rest plus one, so no two characters share a
    // colour and none is black. For 'A', n = 34 gives red 16 and green 8.
    const int n = c - 31;  // 1..95
    return {static_cast<uint8_t>((n & 31) << 3), static_cast<uint8_t>(((n >> 5) + 1) << 2), 8};
}
uint32_t CellPixel(char c) {
    const demodata::Rgb rgb = CellColour(static_cast<unsigned char>(c));
    // Packs the colour as 5-6-5: 'A' becomes (2 << 11) | (2 << 5) | 1 = 0x1041. Blue always packs
    // to 1 here, so every glyph pixel is odd and cannot equal the even kBackground.
    return static_cast<uint32_t>(((rgb.r >> 3) << 11) | ((rgb.g >> 2) << 5) | (rgb.b >> 3));
}

std::string SheetPath() {
    static const std::string path = [] {
        demodata::Picture sheet(95 * kCellWidth, kCellHeight);
        for (int c = 32; c < 127; ++c)
            sheet.FillRect((c - 32) * kCellWidth, 0, kCellWidth - 1, kCellHeight, CellColour(c));
        const std::string p = ::testing::TempDir() + "font_sheet.bmp";
        demodata::WriteBmp24(p, sheet);
        return p;
    }();
    return path;
}

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<LPVOID*>(&dd_)), DD_OK);
        first->Release();
        ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
        screen_ = Make(1024, 60);
        font_ = std::make_unique<OcBitmapFont>(SheetPath().c_str(), kCellWidth, kCellHeight, 4, dd_, screen_);
    }
    void TearDown() override {
        // The font goes first because it was given the screen and dd_; the surfaces go before the
        // DirectDraw object that made them.
        font_.reset();
        for (IDirectDrawSurface4* s : made_) s->Release();
        dd_->Release();
    }

    IDirectDrawSurface4* Make(int w, int h) {
        IDirectDrawSurface4* s = CreateSystemMemorySurface(dd_, w, h);
        EXPECT_NE(s, nullptr);
        made_.push_back(s);
        const platform::testing::SurfacePixels memory = platform::testing::PixelsOf(s);
        // The background is stored low byte first, as Get reads it, and the i + 1 bound stops
        // before a lone last byte.
        for (size_t i = 0; i + 1 < memory.size; i += 2) {
            memory.data[i] = static_cast<uint8_t>(kBackground);
            memory.data[i + 1] = static_cast<uint8_t>(kBackground >> 8);
        }
        return s;
    }
    static uint32_t Get(IDirectDrawSurface4* s, int x, int y) {
        const platform::testing::SurfacePixels memory = platform::testing::PixelsOf(s);
        const uint8_t* p = memory.data + y * memory.pitch + x * 2;
        return static_cast<uint32_t>(p[0] | (p[1] << 8));
    }
    // The glyph drawn with its top-left at (x, y), or 0 when none.
    static char GlyphAt(IDirectDrawSurface4* s, int x, int y) {
        static const std::map<uint32_t, char> byPixel = [] {
            std::map<uint32_t, char> m;
            for (int c = 32; c < 127; ++c) m[CellPixel(static_cast<char>(c))] = static_cast<char>(c);
            return m;
        }();
        const auto found = byPixel.find(Get(s, x, y));
        return found == byPixel.end() ? 0 : found->second;
    }
    // Every glyph on the surface as (x, y, character), in reading order.
    struct Placed {
        int x, y;
        char c;
        bool operator==(const Placed&) const = default;
    };
    std::vector<Placed> Glyphs(IDirectDrawSurface4* s) const {
        std::vector<Placed> found;
        const platform::testing::SurfacePixels memory = platform::testing::PixelsOf(s);
        for (int y = 0; y < memory.height; ++y)
            for (int x = 0; x < memory.width; ++x) {
                const char c = GlyphAt(s, x, y);
                if (!c) continue;
                const bool leftEdge = x == 0 || GlyphAt(s, x - 1, y) != c || Get(s, x - 1, y) == kBackground;
                // A glyph is a solid block, so its top-left pixel is the one with no same
                // character to the left or above. Equal neighbours such as "QQ" still count twice,
                // because the transparent last column separates them.
                const bool topEdge = y == 0 || GlyphAt(s, x, y - 1) != c;
                if (leftEdge && topEdge) found.push_back({x, y, c});
            }
        return found;
    }

    IDirectDraw4* dd_ = nullptr;
    IDirectDrawSurface4* screen_ = nullptr;
    std::vector<IDirectDrawSurface4*> made_;
    std::unique_ptr<OcBitmapFont> font_;
};

TEST_F(FontTest, DrawTextStartsOneCellRightAndDrawTextToAtX) {
    font_->DrawText(10, 20, 40, "AB");
    EXPECT_EQ(Glyphs(screen_), (std::vector<Placed>{{17, 20, 'A'}, {24, 20, 'B'}}));
    // The glyph's black last column is transparent.
    EXPECT_EQ(Get(screen_, 23, 20), kBackground);

    IDirectDrawSurface4* other = Make(200, 100);
    font_->DrawTextTo(10, 20, 40, other, "%s", "AB");
    EXPECT_EQ(Glyphs(other), (std::vector<Placed>{{10, 20, 'A'}, {17, 20, 'B'}}));
}

TEST_F(FontTest, WrapMovesTheLastOfWrapCharactersToTheNextLine) {
    font_->DrawText(10, 20, 8, "ABCDEFGH");
    std::vector<Placed> expected;
    for (int k = 0; k < 7; ++k) expected.push_back({10 + (k + 1) * 7, 20, static_cast<char>('A' + k)});
    // The indent counts toward the wrap: one blank cell and seven glyphs fill eight columns, so H
    // starts the next line at x = 10, without indent, 17 pixels lower.
    expected.push_back({10, 37, 'H'});
    std::vector<Placed> got = Glyphs(screen_);
    std::sort(got.begin(), got.end(),
              [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(got, expected);

    IDirectDrawSurface4* other = Make(200, 100);
    font_->DrawTextTo(10, 20, 8, other, "ABCDEFGH");
    ASSERT_EQ(Glyphs(other).size(), 8u);
    EXPECT_EQ(Glyphs(other).back(), (Placed{59, 20, 'H'}));
    IDirectDrawSurface4* third = Make(200, 100);
    font_->DrawTextTo(0, 0, 3, third, "ABCD");
    EXPECT_EQ(Glyphs(third), (std::vector<Placed>{{0, 0, 'A'}, {7, 0, 'B'}, {14, 0, 'C'}, {0, 17, 'D'}}));
}

TEST_F(FontTest, CharactersOutsideThePrintableRangeLeaveAGap) {
    // The literal is split because B, C and D are hex digits and would otherwise be taken into the
    // escapes before them.
    font_->DrawTextTo(0, 0, 40, screen_,
                      "A\x7F"
                      "B\x1F"
                      "C\xE9"
                      "D");
    EXPECT_EQ(Glyphs(screen_), (std::vector<Placed>{{0, 0, 'A'}, {14, 0, 'B'}, {28, 0, 'C'}, {42, 0, 'D'}}));
}

TEST_F(FontTest, GridFieldsEndAtTheirNul) {
    char chat[3][36] = {};
    std::strcpy(chat[1], "a");
    std::strcpy(chat[2], "bc");
    font_->DrawGrid(5, 0, 36, 3, &chat[0][0]);
    EXPECT_EQ(Glyphs(screen_), (std::vector<Placed>{{12, 17, 'a'}, {12, 34, 'b'}, {19, 34, 'c'}}));

    // A field filled to its end keeps the pen on its line for the next field.
    IDirectDrawSurface4* other = Make(200, 100);
    OcBitmapFont onOther(SheetPath().c_str(), kCellWidth, kCellHeight, 4, dd_, other);
    const char fields[] = {'x', 'y', 'z', '\0', '\0', '\0'};
    // With two bytes per field, "xy" has no NUL to end its line, so z follows at x = 21 on the
    // same row.
    onOther.DrawGrid(0, 0, 2, 3, fields);
    EXPECT_EQ(Glyphs(other), (std::vector<Placed>{{7, 0, 'x'}, {14, 0, 'y'}, {21, 0, 'z'}}));
}

TEST_F(FontTest, LongTextIsCutAfter255Characters) {
    const std::string text(300, 'Q');
    font_->DrawTextTo(0, 0, 100, screen_, "%s", text.c_str());
    const auto glyphs = Glyphs(screen_);
    EXPECT_EQ(glyphs.size(), 255u);
    // 255 characters at 100 per line make rows of 100, 100 and 55, so the last Q is in column 54
    // of the row at y = 2 * 17.
    EXPECT_EQ(GlyphAt(screen_, 54 * 7, 34), 'Q');
    EXPECT_EQ(Get(screen_, 55 * 7, 34), kBackground);
}

TEST_F(FontTest, WrapOfZeroNeverBreaks) {
    font_->DrawText(0, 0, 0, "AB");
    font_->DrawTextTo(0, 40, 0, screen_, "CD");
    EXPECT_EQ(Glyphs(screen_), (std::vector<Placed>{{7, 0, 'A'}, {14, 0, 'B'}, {0, 40, 'C'}, {7, 40, 'D'}}));
}

TEST_F(FontTest, GlyphsPastTheEdgeAreSkippedAndThePenMovesOn) {
    IDirectDrawSurface4* narrow = Make(20, 20);
    OcBitmapFont font(SheetPath().c_str(), kCellWidth, kCellHeight, 4, dd_, narrow);
    font.DrawText(0, 0, 40, "ABC");  // B at 14 reaches 21 > 20: not drawn
    EXPECT_EQ(Glyphs(narrow), (std::vector<Placed>{{7, 0, 'A'}}));
}

TEST_F(FontTest, QueueKeepsPositionedLinesUpToItsCapacity) {
    font_->Printf("ab\ncd");
    ASSERT_EQ(font_->queuedLinesUsed, 2);
    EXPECT_STREQ(font_->queuedLines[0].text, "ab");
    EXPECT_EQ(font_->queuedLines[1].x, 0);
    // A line break in queued text moves down by the cell height, 13, not by the 17 used when drawn
    // text wraps.
    EXPECT_EQ(font_->queuedLines[1].y, kCellHeight);
    EXPECT_EQ(font_->cursorColumn, 2);
    EXPECT_EQ(font_->cursorRow, 1);
    font_->AddTextAt(30, 40, "%d", 123);
    EXPECT_EQ(font_->queuedLines[2].x, 30);
    // The text is cut to 79 characters. It takes the fourth entry, so the next Printf finds the
    // queue full.
    font_->Printf("%s", std::string(100, 'z').c_str());
    EXPECT_EQ(std::strlen(font_->queuedLines[3].text), 79u);
    font_->Printf("dropped");
    EXPECT_EQ(font_->queuedLinesUsed, 4);
    font_->Clear();
    EXPECT_EQ(font_->queuedLinesUsed, 0);
    EXPECT_EQ(font_->cursorColumn, 0);
    EXPECT_EQ(font_->cursorRow, 0);
}

TEST_F(FontTest, MissingSheetEndsTheProgram) {
    const std::string missing = ::testing::TempDir() + "font_missing.bmp";
    // The death test runs the constructor in a child process, so its exit with 255 does not end
    // the test run.
    EXPECT_EXIT(OcBitmapFont(missing.c_str(), 7, 13, 40, dd_, screen_), ::testing::ExitedWithCode(255), "");
}

}  // namespace
