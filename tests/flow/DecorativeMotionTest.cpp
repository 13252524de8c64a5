/*
 * Drives Rotation and CustomAnim through a Scene in steps of 1/60 s and compares the angles,
 * scales and sprite alpha they reach with values worked out by hand. Their fields are set after
 * AddComponent and before the first frame, so the settings are in place when the components start
 * to move. A time scale of 0 has to freeze both.
 */
#include <gtest/gtest.h>

#include "flow/CustomAnim.h"
#include "flow/Rotation.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/render/SpriteRenderer.h"

namespace skyvolley {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void RunFrames(platform::Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) {
        scene.Frame(kFrame);
    }
}

TEST(RotationTest, RandomModeWithEqualBoundsSpinsAtThatSpeedAboutTheDownAxis) {
    bool sawEachDirection[2] = {false, false};
    // Sixteen seeds give the random direction room to come out both ways, and fixed seeds make the
    // outcome the same on every run.
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        platform::Random::Seed(seed);
        platform::Scene scene;
        auto& spinner = scene.CreateObject("spinner").AddComponent<Rotation>();
        // Equal bounds leave no room in the magnitude, so only the sign of the 90 can vary.
        spinner.minRotationSpeed = 90.0f;
        spinner.maxRotationSpeed = 90.0f;
        RunFrames(scene, 60);
        EXPECT_EQ(spinner.rotationRotate, 1);
        EXPECT_FLOAT_EQ(std::abs(spinner.currentSpeed()), 90.0f);
        // About (0, -1, 0): a positive speed lowers the y angle; 60 frames make one second.
        const float turned = spinner.gameObject().localEulerAngles().y;
        EXPECT_NEAR(turned, -spinner.currentSpeed(), 0.05f);
        // The comparison serves as the index: 0 for a negative speed, 1 for a positive one.
        sawEachDirection[spinner.currentSpeed() > 0.0f] = true;
    }
    EXPECT_TRUE(sawEachDirection[0] && sawEachDirection[1]);
}

TEST(RotationTest, FixedModesSpinAboutTheirAxisAndTheShowCaseWins) {
    platform::Scene scene;
    auto& both = scene.CreateObject("both").AddComponent<Rotation>();
    both.cannonShowCase = true;
    both.rotateZ = true;
    both.minRotationSpeed = 30.0f;
    auto& forward = scene.CreateObject("forward").AddComponent<Rotation>();
    forward.rotateZ = true;
    forward.minRotationSpeed = 30.0f;
    RunFrames(scene, 60);
    // The show case turns the other way about z, so the sign tells which mode won: one second at
    // 30 gives -30 here and +30 for rotateZ alone.
    EXPECT_NEAR(both.gameObject().localEulerAngles().z, -30.0f, 0.01f);
    EXPECT_NEAR(forward.gameObject().localEulerAngles().z, 30.0f, 0.01f);
    EXPECT_EQ(both.rotationRotate, 0);
}

TEST(DecorativeMotionTest, EverythingStandsStillWhilePaused) {
    platform::Scene scene;
    auto& spinner = scene.CreateObject("spinner").AddComponent<Rotation>();
    spinner.rotateZ = true;
    spinner.minRotationSpeed = 45.0f;
    auto& pulse = scene.CreateObject("pulse").AddComponent<CustomAnim>();
    pulse.scale = true;
    pulse.scaleStartValue = 1.0f;
    pulse.scaleEndValue = 2.0f;
    pulse.scaleDuration = 0.5f;
    // 20 frames are a third of a second: the spinner has turned 15 degrees and the pulse is still
    // within its 0.5 s, so both are stopped in motion.
    RunFrames(scene, 20);
    scene.time().SetTimeScale(0.0f);
    const auto angle = spinner.gameObject().localEulerAngles();
    const auto size = pulse.gameObject().localScale();
    RunFrames(scene, 120);
    EXPECT_EQ(spinner.gameObject().localEulerAngles(), angle);
    EXPECT_EQ(pulse.gameObject().localScale(), size);
}

TEST(CustomAnimTest, BlinkLoopsEveryNinetyNineHundredthsPlusTheWaitAndSkipsWithoutSprite) {
    platform::Scene scene;
    auto& blinking = scene.CreateObject("blink");
    auto& sprite = blinking.AddComponent<platform::SpriteRenderer>();
    sprite.color.a = 1.0f;
    auto& anim = blinking.AddComponent<CustomAnim>();
    anim.colorFade = true;
    anim.colorFadeDelay = 0.25f;

    // Has colorFade set but no SpriteRenderer, so the blink must be skipped without holding up the
    // pulse of the same component.
    auto& bare = scene.CreateObject("bare").AddComponent<CustomAnim>();
    bare.colorFade = true;
    bare.scale = true;
    bare.scaleStartValue = 1.0f;
    bare.scaleEndValue = 3.0f;
    bare.scaleDuration = 1.0f;

    // The blink's lowest point (0.4) comes 0.25 + 0.66 s into a loop.
    RunFrames(scene, static_cast<int>((0.25f + 0.66f) * 60.0f + 0.5f));
    // Adding 0.5 before the cast rounds to the nearest frame: 54.6 becomes 55. The tolerance
    // covers the part of a frame this shifts.
    EXPECT_NEAR(sprite.color.a, 0.4f, 0.05f);
    // One loop lasts 1.99 s whatever the delay: the same point of the next loop.
    RunFrames(scene, static_cast<int>(1.99f * 60.0f + 0.5f));
    EXPECT_NEAR(sprite.color.a, 0.4f, 0.05f);
    // Without a sprite only the pulse runs, and it has grown.
    EXPECT_GT(bare.gameObject().localScale().x, 1.0f);
}

}  // namespace
}  // namespace skyvolley
