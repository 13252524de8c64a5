/*
 * Checks the shared random generator behind Random's static calls: the bounds of its integer, real
 * and in-sphere draws, their spread, and exact replay from a seed or a saved state. Every draw
 * advances one common state, so tests that depend on particular numbers seed first, and the order
 * of draws is part of the result. With fixed seeds the statistical tests give the same figures on
 * each run and cannot fail by chance now and then.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

using platform::Random;

struct IntRange {
    int min;
    int max;
};

class RandomIntRangeTest : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRangeTest, DrawsStayInsideHalfOpenRangeAndReachBothEnds) {
    const auto [min, max] = GetParam();
    Random::Seed(7);
    bool sawMin = false;
    bool sawLast = false;
    for (int i = 0; i < 20000; ++i) {
        const int value = Random::Range(min, max);
        ASSERT_GE(value, min);
        ASSERT_LT(value, max);
        sawMin = sawMin || value == min;
        // The upper bound is excluded, so the last reachable value is max - 1: for 0 to 3 that is
        // 2.
        sawLast = sawLast || value == max - 1;
    }
    // Widened before subtracting because INT_MAX - INT_MIN overflows an int. Ranges billions wide
    // are excluded, since 20000 draws would hardly ever hit one exact end.
    if (static_cast<long long>(max) - min <= 100) {
        EXPECT_TRUE(sawMin);
        EXPECT_TRUE(sawLast);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         ::testing::Values(IntRange{0, 2}, IntRange{0, 3}, IntRange{-2, 3},
                                           IntRange{-10, -5}, IntRange{0, 7},
                                           IntRange{INT_MIN, INT_MAX}, IntRange{INT_MIN, 0},
                                           IntRange{-1, INT_MAX}));

TEST(RandomTest, EmptyOrReversedIntRangeGivesMin) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed integer range gives the first argument, 5, not the smaller one. Reals behave
    // differently: the test below draws between the two bounds in either order.
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(-4, -9), -4);
}

TEST(RandomTest, RealDrawsStayInsideClosedRange) {
    Random::Seed(11);
    for (int i = 0; i < 20000; ++i) {
        const float value = Random::Range(-3.0f, 3.0f);
        ASSERT_GE(value, -3.0f);
        ASSERT_LE(value, 3.0f);
        // Floats near 0.1 are about 7.5e-9 apart, so this range is only some 13 steps wide, and
        // rounding in the scaling could easily push a draw past an end.
        const float tiny = Random::Range(0.1f, 0.1000001f);
        ASSERT_GE(tiny, 0.1f);
        ASSERT_LE(tiny, 0.1000001f);
        const float reversed = Random::Range(4.0f, 2.0f);
        ASSERT_GE(reversed, 2.0f);
        ASSERT_LE(reversed, 4.0f);
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SameSeedReplaysTheSameMixedSequence) {
    // Mixes the three kinds of draw so that replay covers the state they share. One round adds 1 +
    // 1 + 3 values, 1000 in all; the small integers are exact as floats, so comparing with
    // equality is sound.
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 200; ++i) {
            values.push_back(static_cast<float>(Random::Range(-2, 3)));
            values.push_back(Random::Range(-1.0f, 1.0f));
            const platform::Vector3 point = Random::InsideUnitSphere();
            values.insert(values.end(), {point.x, point.y, point.z});
        }
        return values;
    };
    Random::Seed(42);
    const std::vector<float> first = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), first);
    Random::Seed(43);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, ARestoredStateDrawsWhatTheOriginalWouldHaveDrawn) {
    Random::Seed(7);
    // One draw moves the generator off its freshly seeded state, so the saved state is one from
    // mid-sequence that seeding alone would not give.
    static_cast<void>(Random::Range(0, 1000));
    const Random::State taken = Random::GetState();
    // Braced lists are evaluated from left to right, so the draws land in the order they were
    // made; function arguments would not promise that.
    const std::vector<int> expected = {Random::Range(0, 1000), Random::Range(0, 1000),
                                       Random::Range(0, 1000)};
    // Moves the generator elsewhere, so that a SetState without effect would be noticed.
    Random::Seed(99);
    ASSERT_TRUE(Random::SetState(taken));
    EXPECT_EQ(
        (std::vector<int>{Random::Range(0, 1000), Random::Range(0, 1000), Random::Range(0, 1000)}),
        expected);
    // The all-zero state would draw zeros for ever; it is refused and nothing changes.
    const Random::State before = Random::GetState();
    EXPECT_FALSE(Random::SetState(Random::State{}));
    EXPECT_EQ(Random::GetState(), before);
}

TEST(RandomTest, SequenceIsFixedAcrossBuilds) {
    // Worked out apart from this code (splitmix64-seeded xoshiro256**, rejection below 2^64 mod
    // span); a change here breaks every recorded replay.
    Random::Seed(1);
    // For a span of 1000 the rejection bound is 2^64 mod 1000 = 616: raw values below it are drawn
    // again, which leaves every remainder equally likely.
    const std::array<int, 8> expected = {557, 522, 900, 383, 371, 162, 286, 429};
    for (int value : expected) {
        EXPECT_EQ(Random::Range(0, 1000), value);
    }
}

TEST(RandomTest, IntegersAreRoughlyUniform) {
    // Chi-square over 10 buckets (9 degrees of freedom); 40 is far past the 0.001% tail, and
    // the fixed seed keeps the figure the same on every run.
    constexpr int kBuckets = 10;
    constexpr int kDraws = 100000;
    Random::Seed(2024);
    std::array<int, kBuckets> counts{};
    for (int i = 0; i < kDraws; ++i) {
        // Draws run from -5 to 4, and adding 5 turns them into bucket numbers 0 to 9.
        ++counts[static_cast<std::size_t>(Random::Range(-5, 5) + 5)];
    }
    const double expected = static_cast<double>(kDraws) / kBuckets;
    double chiSquare = 0;
    for (int count : counts) {
        // With 10000 expected per bucket, a count that is 100 off adds 1 to the sum; all ten being
        // 200 off would add 40 and fail.
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chiSquare, 40.0);
}

TEST(RandomTest, RealsAreRoughlyUniform) {
    constexpr int kBuckets = 8;
    constexpr int kDraws = 80000;
    Random::Seed(99);
    std::array<int, kBuckets> counts{};
    for (int i = 0; i < kDraws; ++i) {
        const float value = Random::Range(0.0f, 8.0f);
        // The real range includes its upper end, and a draw of exactly 8.0 would index one past
        // the last bucket. The cap puts it in bucket 7.
        ++counts[static_cast<std::size_t>(std::min(value, 7.999f))];
    }
    const double expected = static_cast<double>(kDraws) / kBuckets;
    double chiSquare = 0;
    for (int count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chiSquare, 36.0);
}

TEST(RandomTest, InsideUnitSphereStaysInsideAndFillsTheBall) {
    Random::Seed(5);
    constexpr int kDraws = 20000;
    int innerHalf = 0;
    platform::Vector3 sum;
    for (int i = 0; i < kDraws; ++i) {
        const platform::Vector3 point = Random::InsideUnitSphere();
        ASSERT_LE(point.SqrMagnitude(), 1.0f);
        innerHalf += point.Magnitude() <= 0.5f ? 1 : 0;
        sum += point;
    }
    // A uniform ball has 1/8 of its volume within half the radius; a point on the surface or
    // a cube-shaped spread would be far off.
    EXPECT_NEAR(static_cast<double>(innerHalf) / kDraws, 0.125, 0.015);
    // The average point must lie near the centre. A uniform ball's coordinates average to within
    // about 0.003 of zero over this many draws, so 0.02 leaves ample room while still catching a
    // lopsided spread.
    EXPECT_NEAR(sum.x / kDraws, 0.0, 0.02);
    EXPECT_NEAR(sum.y / kDraws, 0.0, 0.02);
    EXPECT_NEAR(sum.z / kDraws, 0.0, 0.02);
}

}  // namespace
