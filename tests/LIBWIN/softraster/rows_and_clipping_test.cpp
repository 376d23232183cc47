// Which rows and columns a face covers, and that nothing is written outside
// the target or its row limits.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/LIBWIN/softraster/SoftRasterFixture.h"

namespace softraster_test {
namespace {

using RowRuleTest = SoftTargetTest;

// Both ends are included, so Range(11, 14) is 11, 12, 13, 14; if last is below first the list is
// empty.
std::vector<int> Range(int first, int last) {
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) rows.push_back(r);
    return rows;
}

// A face starts on the row after its truncated top y and ends on its truncated bottom y: y from
// 3.99 to 6.01 gives rows 4 to 6. Columns include the truncated left edge but not the truncated
// right one: x from 3.9 to 9.99 gives 3 to 8.
TEST_F(RowRuleTest, RowsAfterTheTopVertexUpToAndIncludingTheBottomOne) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        int firstRow, lastRow, firstColumn, lastColumn;
    };
    const Case cases[] = {
        // A top vertex exactly on row 10 starts on row 11; a bottom one on 20 includes 20.
        {"whole rows", 2.0f, 10.0f, 12.0f, 20.0f, 11, 20, 2, 11},
        // Columns from the truncated left edge to before the truncated right edge.
        {"fractional", 2.5f, 10.5f, 6.5f, 14.5f, 11, 14, 2, 5},
        {"just below a row", 3.9f, 3.99f, 9.99f, 6.01f, 4, 6, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh target, or rows 15 to 20 of the first case would still show in
        // the second.
        SetUp();
        ScreenFace f(Rect(c.x0, c.y0, c.x1, c.y1));
        DrawFlat(f);
        EXPECT_EQ(DrawnRows(), Range(c.firstRow, c.lastRow));
        std::string expected(kWidth, '.');
        for (int x = c.firstColumn; x <= c.lastColumn; ++x) expected[static_cast<size_t>(x)] = '#';
        for (int y = c.firstRow; y <= c.lastRow; ++y) EXPECT_EQ(RowCoverage(y), expected) << "row " << y;
    }
}

TEST_F(RowRuleTest, SlopedEdgeEndsEachRowAtItsTruncatedCrossing) {
    // Right edge x = 16 - y; the row where it meets the left edge has no width.
    ScreenFace f({{0.0f, 0.0f}, {16.0f, 0.0f}, {0.0f, 16.0f}});
    DrawFlat(f);
    // Row 0 is left out because the top vertices lie exactly on it. Row 1 has 15 pixels, row 15
    // has one and row 16 would have none.
    EXPECT_EQ(DrawnRows(), Range(1, 15));
    for (int y = 1; y <= 15; ++y) {
        std::string expected(kWidth, '.');
        for (int x = 0; x < 16 - y; ++x) expected[static_cast<size_t>(x)] = '#';
        EXPECT_EQ(RowCoverage(y), expected) << "row " << y;
    }
}

// Row 0 is drawn here because the face starts above it, not on it.
TEST_F(RowRuleTest, FaceOverTheWholeTargetLeavesTheBottomRow) {
    ScreenFace f(Rect(-20.0f, -20.0f, 200.0f, 200.0f));
    DrawFlat(f);
    EXPECT_EQ(DrawnRows(), Range(0, kHeight - 2));
    EXPECT_EQ(RowCoverage(0), std::string(kWidth, '#'));
    EXPECT_EQ(RowCoverage(kHeight - 1), std::string(kWidth, '.'));
}

// The setUp flag separates two outcomes: a face starting on or below the bottom row is refused,
// while one far above is accepted with no rows. Neither may draw.
TEST_F(RowRuleTest, FacesWhollyAboveOrBelowDrawNothing) {
    struct Case {
        const char* name;
        std::vector<ScreenPoint> points;
        bool setUp;
    };
    const Case cases[] = {
        {"below", Rect(0.0f, 30.0f, 10.0f, 40.0f), false},
        {"starting on the bottom row", Rect(0.0f, kHeight - 1.0f, 10.0f, 40.0f), false},
        {"far above", Rect(0.0f, -40.0f, 10.0f, -20.0f), true},  // set up, with no rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of a face set up before are not drawn again by a stray fill.
        ScreenFace before(Rect(1.0f, 1.0f, 5.0f, 5.0f));
        ASSERT_TRUE(before.face().SetupFlatEdges(&target_));
        ScreenFace f(c.points);
        EXPECT_EQ(f.face().SetupFlatEdges(&target_), c.setUp);
        // The fill runs whatever the set-up returned, so a refused face must not fall back on the
        // rows of the earlier one.
        f.face().FillFlat(&target_, 0);
        EXPECT_EQ(DrawnCount(), 0);
    }
}

using ClippingTest = SoftTargetTest;

TEST_F(ClippingTest, FacesAcrossTheEdgesStayInsideTheTarget) {
    struct Case {
        const char* name;
        std::vector<ScreenPoint> points;
        int drawnPixels;
    };
    // Counts are rows times visible columns. For "right", rows 3 and 4 each show columns 60 to 63,
    // which makes 8.
    const Case cases[] = {
        {"right", Rect(60.0f, 2.0f, 90.0f, 4.0f), 2 * 4},
        {"left", Rect(-30.0f, 2.0f, 3.0f, 4.0f), 2 * 3},
        {"below", Rect(10.0f, 20.0f, 12.0f, 90.0f), 2 * 2},  // rows 21 and 22
        {"above", Rect(10.0f, -50.0f, 12.0f, 1.0f), 2 * 2},  // rows 0 and 1
        {"all round", {{-500.0f, -400.0f}, {900.0f, -300.0f}, {30.0f, 800.0f}}, kWidth * (kHeight - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ScreenFace f(c.points);
        DrawFlat(f);
        EXPECT_EQ(DrawnCount(), c.drawnPixels);
        ExpectGuardsUntouched();
    }
}

TEST_F(ClippingTest, RowLimitsAreKept) {
    // This sets the limits of every row, so it has to come before the changes to single rows
    // below. The left limit is included and the right one is not: 4 and 12 leave columns 4 to 11.
    target_.SetRowClip(4, 12);
    target_.rowClipLeft[5] = 10;
    target_.rowClipRight[6] = 7;
    target_.rowClipLeft[7] = -100;  // never beyond the viewport
    target_.rowClipRight[7] = 1000;
    // The face is wider than the target and covers rows 4 to 7, so the limits alone decide where
    // each row starts and ends.
    ScreenFace f(Rect(-10.0f, 3.0f, 100.0f, 7.0f));
    DrawFlat(f);
    auto span = [](int first, int after) {
        std::string s(kWidth, '.');
        for (int x = first; x < after; ++x) s[static_cast<size_t>(x)] = '#';
        return s;
    };
    EXPECT_EQ(RowCoverage(4), span(4, 12));
    EXPECT_EQ(RowCoverage(5), span(10, 12));
    EXPECT_EQ(RowCoverage(6), span(4, 7));
    EXPECT_EQ(RowCoverage(7), span(0, kWidth));
}

// With the limits 30 and 31 still in force, a face over columns 0 to 9 would draw nothing. The 20
// pixels are ten columns on rows 1 and 2.
TEST_F(ClippingTest, SetViewportOpensEveryRowAgain) {
    target_.SetRowClip(30, 31);
    target_.SetViewport(0, 0, kWidth - 1, kHeight - 1);
    ScreenFace f(Rect(0.0f, 0.0f, 10.0f, 2.0f));
    DrawFlat(f);
    EXPECT_EQ(DrawnCount(), 20);
}

TEST(SoftTargetReadinessTest, NothingIsDrawnWithoutBuffers) {
    FillTestLightMap();
    std::vector<uint8_t> pixels(64 * 24, 0);
    ScreenFace f(Rect(1.0f, 1.0f, 10.0f, 10.0f));

    SoftRenderTarget noDepth;  // buffers never allocated
    noDepth.SetViewport(0, 0, 63, 23);
    noDepth.SetBuffer(pixels.data(), 64);
    EXPECT_FALSE(f.face().SetupFlatEdges(&noDepth));
    f.face().FillFlat(&noDepth, 0);

    // The reverse of the case above: depth is allocated but there is no colour buffer, so the fill
    // must return without writing through it.
    SoftRenderTarget noColour;  // no frame buffer handed over
    noColour.SetViewport(0, 0, 63, 23);
    noColour.AllocBuffers();
    EXPECT_FALSE(f.face().SetupFlatEdges(&noColour));
    f.face().FillFlat(&noColour, 0);

    EXPECT_FALSE(f.face().SetupFlatEdges(nullptr));
    for (uint8_t p : pixels) ASSERT_EQ(p, 0);
}

TEST_F(ClippingTest, BrokenScreenCoordinatesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last case is finite, but 3.0e9 is beyond the largest 32-bit int, 2147483647, so it could
    // not be converted to one.
    const std::vector<ScreenPoint> cases[] = {
        {{0.0f, 0.0f}, {nan, 5.0f}, {3.0f, 9.0f}},
        {{0.0f, 0.0f}, {5.0f, inf}, {3.0f, 9.0f}},
        {{0.0f, 0.0f}, {5.0f, 5.0f}, {3.0e9f, 9.0f}},
    };
    for (const auto& points : cases) {
        ScreenFace f(points);
        EXPECT_FALSE(f.face().SetupFlatEdges(&target_));
        f.face().FillFlat(&target_, 0);
    }
    // Clipped indices that point outside the mesh's screen vertices.
    ScreenFace bad(Rect(1.0f, 1.0f, 5.0f, 5.0f));
    // Only this index is changed, once past the end and once below zero, so each refusal is due to
    // it alone.
    bad.face().clipped[2] = 1000;
    EXPECT_FALSE(bad.face().SetupFlatEdges(&target_));
    bad.face().clipped[2] = -1;
    EXPECT_FALSE(bad.face().SetupFlatEdges(&target_));
    EXPECT_EQ(DrawnCount(), 0);
}

}  // namespace
}  // namespace softraster_test

namespace softraster_test {
namespace {

// Faces anywhere, of every kind and mode, with odd values throughout: nothing
// may be written outside the target.
TEST_F(ClippingTest, RandomFacesNeverWriteOutsideTheTarget) {
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced with
    // the same standard library.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-200.0f, 300.0f), rhw(0.0f, 2.0f), uv(-50.0f, 50.0f),
        light(-1.0f, 2.0f);
    auto material =
        TexturedMaterial(16, 8, 4, [](int x, int y) { return static_cast<uint8_t>(x * 8 + y + 1); });
    for (int i = 0; i < 3000; ++i) {
        if (i % 100 == 0) {
            // The cast comes before the subtraction because random() is unsigned and would wrap
            // below zero. Left limits run from -10 to 69 and widths from 0 to 79, so some limits
            // are empty or reach past the target.
            const int first = static_cast<int>(random() % 80) - 10;
            target_.SetRowClip(first, first + static_cast<int>(random() % 80));
        }
        // Three to eight points in no particular order, so outlines may cross themselves or turn
        // either way.
        std::vector<ScreenPoint> points(3 + random() % 6);
        for (ScreenPoint& p : points)
            p = {coordinate(random), coordinate(random), rhw(random), uv(random), uv(random), light(random)};
        ScreenFace f(points, material.get());
        // Drawn at random rather than from i, so that each of the four writers below meets both
        // depth modes.
        const uint8_t writeOnly = static_cast<uint8_t>(random() % 2);
        switch (i % 4) {
            case 0:
                DrawFlat(f, writeOnly);
                break;
            case 1:
                DrawAffine(f, writeOnly);
                break;
            case 2:
                DrawPerspective(f, writeOnly);
                break;
            case 3:
                DrawPerspectiveLit(f, writeOnly);
                break;
        }
    }
    // The target is not reset between faces, so one check here covers all 3000.
    ExpectGuardsUntouched();
    // Without this the test would also pass if every face were refused.
    EXPECT_GT(DrawnCount(), 0);
    EXPECT_EQ(RowCoverage(kHeight - 1), std::string(kWidth, '.'));
}

}  // namespace
}  // namespace softraster_test
