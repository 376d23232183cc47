// rand and srand are the run-time's classic 15-bit generator, one state for
// the whole program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/crt.h"
#include "platform/testing.h"

namespace {

// The reference: state = state * 214013 + 2531011, result bits 16 to 30.
int Next(uint32_t& state) {
    // Unsigned 32-bit arithmetic wraps modulo 2^32, which the sequence depends on.
    state = state * 214013u + 2531011u;
    // From seed 1 the state becomes 2745024; shifted right by 16 that is 41, the first value
    // expected below.
    return static_cast<int>((state >> 16) & 0x7FFF);
}

TEST(RandomTest, FollowsTheFormulaAfterEachSeed) {
    // Includes zero and the largest seed, so that neither is replaced or cut short.
    for (unsigned seed : {1u, 0u, 12345u, 0xFFFFFFFFu}) {
        std::srand(seed);
        uint32_t state = seed;
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(std::rand(), Next(state)) << "seed " << seed << " draw " << i;
    }
}

TEST(RandomTest, KnownFirstValues) {
    std::srand(1);
    EXPECT_EQ(std::rand(), 41);
    EXPECT_EQ(std::rand(), 18467);
    EXPECT_EQ(std::rand(), 6334);
    std::srand(0);
    EXPECT_EQ(std::rand(), 38);
    EXPECT_EQ(std::rand(), 7719);
}

TEST(RandomTest, ResultsStayWithin15Bits) {
    std::srand(7);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int value = std::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, OC_RAND_MAX);
        highest = std::max(highest, value);
    }
    // The bounds alone would also pass for a generator with a much smaller range.
    EXPECT_GT(highest, 32000);
}

TEST(RandomTest, TestSeedIsTheSameAsSrand) {
    platform::testing::SeedRandom(99);
    // Kept before srand restarts the one shared state with the same seed.
    int first = std::rand();
    std::srand(99);
    EXPECT_EQ(std::rand(), first);
}

}  // namespace
