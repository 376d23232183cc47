/*
 * Checks the sine, cosine and square root tables against the C++ maths library, and the 16-bit
 * angles that index them, where 65536 units make a full turn. The fixture builds the tables before
 * its first test; the angle test needs none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LIBWIN/engine/math/Angles.h"
#include "LIBWIN/engine/math/MathTables.h"

namespace {

class MathTablesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildMathTables(); }
};

TEST_F(MathTablesTest, SineAndCosineAtKnownAngles) {
    struct Case {
        int angle;
        double degrees;
    };
    const Case cases[] = {{0, 0.0},       {182, 182 * 360.0 / 65536},
                          {8192, 45.0},   {10920, 10920 * 360.0 / 65536},
                          {16384, 90.0},  {32768, 180.0},
                          {49152, 270.0}, {65535, 65535 * 360.0 / 65536}};
    for (const Case& c : cases) {
        const double radians = c.degrees * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(TableSin(c.angle), std::sin(radians), 1e-7) << c.angle;
        EXPECT_NEAR(TableCos(c.angle), std::cos(radians), 1e-7) << c.angle;
    }
    // Quarter and half turns must come out exact, not just within the tolerance above.
    EXPECT_EQ(TableSin(16384), 1.0f);
    EXPECT_EQ(TableCos(32768), -1.0f);
}

TEST_F(MathTablesTest, LookupsUseOnlyTheLow16Bits) {
    const int angles[] = {1, 182, 16384, 40000};
    for (int a : angles) {
        EXPECT_EQ(TableSin(a + 65536), TableSin(a));
        EXPECT_EQ(TableCos(a + 3 * 65536), TableCos(a));
        // A negative angle wraps too: -1 has the low bits 65535, one step short of a full turn.
        EXPECT_EQ(TableSin(-a), TableSin(65536 - a));
    }
}

TEST_F(MathTablesTest, FastSqrtExactValues) {
    EXPECT_EQ(FastSqrt(4.0f), 2.0f);
    EXPECT_EQ(FastSqrt(1.0f), 1.0f);
    EXPECT_EQ(FastSqrt(0.25f), 0.5f);
    // The root 1.41421 is cut to 181/128.
    EXPECT_EQ(FastSqrt(2.0f), 1.4140625f);
    // Zero has no special case: its bits read as 2 x 2^-128, so a tiny positive root comes back.
    EXPECT_EQ(FastSqrt(0.0f), std::ldexp(1.4140625f, -64));
}

TEST_F(MathTablesTest, FastSqrtHasSevenBitsOfPrecision) {
    // Seven mantissa bits in and out: within two units of the seventh bit.
    for (float x = 1e-6f; x < 1e7f; x *= 1.37f) {
        const float exact = std::sqrt(x);
        EXPECT_NEAR(FastSqrt(x), exact, exact * 2.0f / 128.0f) << x;
        EXPECT_LE(FastSqrt(x), exact) << "the table truncates";
    }
}

TEST(AnglesTest, AddWrapsAt16Bits) {
    Angles angles;
    angles.Set(65000, 10, 0);
    angles.Add(1000, -20, 65536 + 5);
    // 66000 - 65536 = 464, and 10 - 20 = -10 wraps to 65526.
    EXPECT_EQ(angles.a, 464);
    EXPECT_EQ(angles.b, 65526);
    EXPECT_EQ(angles.c, 5);
}

}  // namespace
