#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using skyvolley::FramePacer;
using Clock = FramePacer::Clock;

// A clock that moves only when told to, and a sleep that moves it and notes how long it was.
struct FakeTime {
    Clock::time_point now{};
    std::vector<Clock::duration> sleeps;

    FramePacer Pacer(Clock::duration period) {
        return FramePacer(
            period, [this] { return now; },
            [this](Clock::duration span) {
                sleeps.push_back(span);
                now += span;
            });
    }
};

constexpr auto kPeriod = std::chrono::duration_cast<Clock::duration>(1s) / 60;

TEST(FramePacerTest, FramesLastTheRealTimeBetweenThemCappedAtOneTwentiethOfASecond) {
    FakeTime time;
    FramePacer pacer = time.Pacer(kPeriod);
    EXPECT_FLOAT_EQ(pacer.BeginFrame(), 1.0f / 60.0f);  // the first frame: one period
    time.now += 25ms;
    EXPECT_NEAR(pacer.BeginFrame(), 0.025f, 1e-6f);
    time.now += 3s;  // the window was dragged: one long stall must not become one huge step
    EXPECT_FLOAT_EQ(pacer.BeginFrame(), FramePacer::kMaxFrameSeconds);
    time.now += 4ms;
    EXPECT_NEAR(pacer.BeginFrame(), 0.004f, 1e-6f);
    EXPECT_EQ(pacer.Elapsed(), 25ms + 3s + 4ms);
}

TEST(FramePacerTest, SleepsOutTheRestOfThePeriodAndNotAtAllAfterALongFrame) {
    FakeTime time;
    FramePacer pacer = time.Pacer(kPeriod);
    pacer.BeginFrame();
    time.now += 5ms;
    pacer.EndFrame();
    ASSERT_EQ(time.sleeps.size(), 1u);
    EXPECT_EQ(time.sleeps[0], kPeriod - 5ms);

    pacer.BeginFrame();
    time.now += 40ms;  // a present that waited for the display, or a slow frame
    pacer.EndFrame();
    EXPECT_EQ(time.sleeps.size(), 1u);
}

TEST(FramePacerTest, EveryFrameIsDrawnWhileSomeonePlays) {
    FakeTime time;
    FramePacer pacer = time.Pacer(kPeriod);
    for (int frame = 0; frame < 5; ++frame) {
        pacer.BeginFrame();
        ASSERT_TRUE(pacer.DrawDue(false)) << frame;
        pacer.Drawn(30ms);  // dear drawing changes nothing while playing
        time.now += kPeriod;
    }
}

TEST(FramePacerTest, AnIdleScreenRunsFewerFramesButNeverMoreThanTheDisplayShows) {
    FakeTime time;
    FramePacer pacer = time.Pacer(kPeriod);
    const Clock::duration idleFrame =
        std::chrono::duration_cast<Clock::duration>(1s) / FramePacer::kIdleFramesPerSecond;
    pacer.BeginFrame();
    time.now += 5ms;
    pacer.EndFrame(true);
    pacer.BeginFrame();
    time.now += 5ms;
    pacer.EndFrame(false);  // the first touch: the display's own rate again
    EXPECT_EQ(time.sleeps, (std::vector<Clock::duration>{idleFrame - 5ms, kPeriod - 5ms}));

    FakeTime slowDisplay;
    const Clock::duration slowPeriod = 2 * idleFrame;
    FramePacer slow = slowDisplay.Pacer(slowPeriod);
    slow.BeginFrame();
    slow.EndFrame(true);
    EXPECT_EQ(slowDisplay.sleeps, (std::vector<Clock::duration>{slowPeriod}));
}

struct IdleCase {
    const char* name;
    Clock::duration drawCost;
    Clock::duration expectedInterval;
};

class FramePacerIdleTest : public ::testing::TestWithParam<IdleCase> {};

// An idle screen is drawn as often as keeps drawing near kIdleDrawShare of a core, never more
// than kIdleDrawsPerSecond times a second and never less than every kMaxIdleDrawInterval.
TEST_P(FramePacerIdleTest, DrawsAnIdleScreenAsOftenAsItsCostAllows) {
    FakeTime time;
    FramePacer pacer = time.Pacer(kPeriod);
    pacer.BeginFrame();
    ASSERT_TRUE(pacer.DrawDue(true));  // nothing drawn yet: the first frame always is
    pacer.Drawn(GetParam().drawCost);
    const Clock::duration interval = pacer.IdleDrawInterval();
    EXPECT_NEAR(std::chrono::duration<double>(interval).count(),
                std::chrono::duration<double>(GetParam().expectedInterval).count(), 1e-6);

    int drawn = 0;
    const Clock::time_point lastDrawn = time.now;
    Clock::time_point nextDrawn{};
    while (drawn == 0) {
        time.now += pacer.IdleFrameInterval();
        pacer.BeginFrame();
        if (pacer.DrawDue(true)) {
            ++drawn;
            nextDrawn = time.now;
        }
    }
    EXPECT_GE(nextDrawn - lastDrawn, interval);
    EXPECT_LT(nextDrawn - lastDrawn, interval + pacer.IdleFrameInterval());
}

INSTANTIATE_TEST_SUITE_P(
    Costs, FramePacerIdleTest,
    ::testing::Values(
        IdleCase{"CheapDrawingWaitsForTheNextStepOfTheSlowPulses", 100us,
                 std::chrono::duration_cast<Clock::duration>(1s) / FramePacer::kIdleDrawsPerSecond},
        IdleCase{"DearDrawingSpreadsOut", 5ms,
                 std::chrono::duration_cast<Clock::duration>(5ms / FramePacer::kIdleDrawShare)},
        IdleCase{"VeryDearDrawingStillShowsEveryFewSeconds", 500ms,
                 FramePacer::kMaxIdleDrawInterval}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramePacerTest, OneSlowDrawingDoesNotStallIdleFramesForLong) {
    FakeTime time;
    FramePacer pacer = time.Pacer(kPeriod);
    pacer.BeginFrame();
    pacer.Drawn(1ms);
    const Clock::duration cheap = pacer.IdleDrawInterval();
    pacer.Drawn(60ms);  // one hiccup, a disk or a first text texture
    EXPECT_GT(pacer.IdleDrawInterval(), cheap);
    EXPECT_LT(pacer.IdleDrawInterval(), FramePacer::kMaxIdleDrawInterval);
}

}  // namespace
