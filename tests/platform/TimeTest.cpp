/*
 * Checks the game clock by itself, then the fixed steps a Scene derives from it. The clock tests
 * feed real frame lengths to Time::BeginFrame and compare the scaled and unscaled sums. The step
 * tests register counting systems with a Scene and call Frame, which scales the frame length and
 * calls OnFixedStep once per 0.02 s of game time, up to a cap. Whether the unused part of a step
 * reaches the next frame depends on what the registered systems answer.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Scene.h"

namespace {

using platform::Scene;
using platform::SceneSystem;
using platform::Time;

TEST(TimeTest, FrameStepIsScaledAndTheClocksAddUp) {
    Time time;
    time.BeginFrame(0.5f);
    time.SetTimeScale(2.0f);  // applies from the next frame on
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.5f);
    // Game time is 0.5 * 1 + 0.25 * 2 = 1.0, while real time is 0.5 + 0.25 = 0.75.
    time.BeginFrame(0.25f);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(time.time(), 1.0);
    EXPECT_DOUBLE_EQ(time.unscaledTime(), 0.75);
    EXPECT_EQ(time.frameCount(), 2u);
}

struct ScaleCase {
    float requested;
    float expected;
};

class TimeScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TimeScaleTest, NegativeOrInvalidScalesStopTheClock) {
    const auto [requested, expected] = GetParam();
    Time time;
    time.SetTimeScale(requested);
    EXPECT_EQ(time.timeScale(), expected);
    // A real second makes the game clock read the scale itself, so a NaN that got through would
    // show here too.
    time.BeginFrame(1.0f);
    EXPECT_EQ(time.time(), static_cast<double>(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, TimeScaleTest,
    ::testing::Values(ScaleCase{1.4f, 1.4f}, ScaleCase{0.0f, 0.0f}, ScaleCase{-1.0f, 0.0f},
                      ScaleCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST(TimeTest, BackwardRealStepDoesNotRunTimeBackwards) {
    Time time;
    time.BeginFrame(-0.5f);
    EXPECT_EQ(time.deltaTime(), 0.0f);
    EXPECT_EQ(time.time(), 0.0);
    // The frame still counts although its step is taken as zero.
    EXPECT_EQ(time.frameCount(), 1u);
}

// A system with something in motion across its steps, as the physics with a moving body.
class StepCounter : public SceneSystem {
  public:
    bool KeepsFixedStepRemainder() const override { return true; }
    void OnFixedStep(Scene&, float step) override {
        ++steps;
        stepSum += step;
    }
    int steps = 0;
    double stepSum = 0.0;
};

// The expected steps are timeScale * frameDelta * frames / 0.02.
struct FixedCase {
    float timeScale;
    float frameDelta;
    int frames;
    int expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedStepTest, RunsOneStepPerFiftiethOfAGameSecond) {
    const auto [timeScale, frameDelta, frames, expectedSteps] = GetParam();
    Scene scene;
    StepCounter counter;
    scene.AddSystem(counter);
    scene.time().SetTimeScale(timeScale);
    for (int i = 0; i < frames; ++i) {
        scene.Frame(frameDelta);
    }
    EXPECT_EQ(counter.steps, expectedSteps);
    EXPECT_NEAR(counter.stepSum, expectedSteps * 0.02, 1e-5);
}

// For example, 600 frames of 1/60 s at scale 1.4 are 14 game seconds, so 700 steps. Cases whose
// frames are not whole steps come out right only if the remainder carries over.
INSTANTIATE_TEST_SUITE_P(
    Rates, FixedStepTest,
    ::testing::Values(FixedCase{1.0f, 0.02f, 50, 50}, FixedCase{1.0f, 1.0f / 60.0f, 60, 50},
                      FixedCase{1.4f, 1.0f / 60.0f, 600, 700}, FixedCase{2.0f, 0.01f, 10, 10},
                      FixedCase{0.5f, 0.02f, 10, 5}, FixedCase{0.0f, 0.02f, 100, 0}));

// With nothing in the scene needing the part of a step left over from frame to frame, every
// frame starts its steps afresh: at 1.4 times real speed each frame of 1/60 s runs one step,
// however many frames came before, instead of seven steps every six frames.
TEST(FixedStepTest, FramesStartAfreshWhileNoSystemKeepsTheRemainder) {
    class IdleCounter : public StepCounter {
      public:
        // Answered from a field so that the test can change it while the scene runs.
        bool KeepsFixedStepRemainder() const override { return keeps; }
        bool keeps = false;
    };
    Scene scene;
    IdleCounter counter;
    scene.AddSystem(counter);
    scene.time().SetTimeScale(1.4f);
    for (int i = 0; i < 12; ++i) {
        scene.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(counter.steps, 12);
    counter.keeps = true;  // something moves: the remainder carries again
    for (int i = 0; i < 12; ++i) {
        scene.Frame(1.0f / 60.0f);
    }
    // Twelve frames of 1.4/60 s make 0.28 s, which is 14 steps once the remainder is kept.
    EXPECT_EQ(counter.steps, 12 + 14);
}

TEST(FixedStepTest, LongHitchRunsAtMostTheCapAndDropsTheBacklog) {
    Scene scene;
    StepCounter counter;
    scene.AddSystem(counter);
    scene.Frame(0.5f);  // 25 steps due
    EXPECT_EQ(counter.steps, Scene::kMaxFixedStepsPerFrame);
    scene.Frame(0.02f);
    // Just one more step: the rest of the 25 was dropped, not put off.
    EXPECT_EQ(counter.steps, Scene::kMaxFixedStepsPerFrame + 1);
}

TEST(FixedStepTest, SystemRemovedDuringAStepIsNotCalledAgain) {
    class SelfRemover : public SceneSystem {
      public:
        void OnFixedStep(Scene& scene, float) override {
            ++steps;
            scene.RemoveSystem(*this);
        }
        int steps = 0;
    };
    Scene scene;
    SelfRemover remover;
    StepCounter counter;
    scene.AddSystem(remover);
    scene.AddSystem(counter);
    scene.AddSystem(counter);  // once only
    // Three steps are due. The remover leaves during the first, and the counter still gets all
    // three, not six, although it was added twice.
    scene.Frame(0.06f);
    EXPECT_EQ(remover.steps, 1);
    EXPECT_EQ(counter.steps, 3);
}

}  // namespace
