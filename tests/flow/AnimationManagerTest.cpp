#include "flow/AnimationManager.h"

#include <gtest/gtest.h>

#include "platform/Scene.h"

namespace skyvolley {
namespace {

class TutSwipeTest : public ::testing::Test {
  protected:
    TutSwipeTest() {
        overlay.SetActive(false);
        tutorial.tutSwipe = &overlay;
        tutorial.tutSwipeFinger = &finger;
        scene.time().SetTimeScale(1.4f);
        scene.RunPendingStarts();
    }

    // Runs frames of 1/60 s of real time for as long as game time stays at or below `gameTime`.
    void RunUntil(double gameTime) {
        const double step = scene.time().timeScale() / 60.0;
        while (scene.time().time() + step <= gameTime + 1e-9) {
            scene.Frame(1 / 60.0f);
        }
    }

    platform::Scene scene;
    platform::GameObject& overlay = scene.CreateObject("TutSwipe");
    platform::GameObject& finger = scene.CreateObject("Finger", &overlay);
    AnimationManager& tutorial = scene.CreateObject("Animations").AddComponent<AnimationManager>();
};

TEST_F(TutSwipeTest, OverlayGrowsFingerSweepsAndAllEndsAfter475GameSeconds) {
    tutorial.TutSwipeAnim();
    EXPECT_TRUE(overlay.activeSelf());
    scene.Frame(1 / 60.0f);
    EXPECT_LT(overlay.localScale().x, 0.1f) << "starts from nothing";

    // Each check sits at the end of a move, where the default easing has slowed to a stop, so
    // stopping a frame short of the moment changes little.
    RunUntil(1.0);  // grown
    EXPECT_NEAR(overlay.localScale().x, 1.0f, 0.01f);
    EXPECT_EQ(finger.localPosition().x, 0.0f) << "the finger waits for the overlay";

    RunUntil(1.75);
    EXPECT_NEAR(finger.localPosition().x, 60.0f, 0.5f);
    RunUntil(2.5);
    EXPECT_NEAR(finger.localPosition().x, -60.0f, 0.5f);
    RunUntil(3.25);
    EXPECT_NEAR(finger.localPosition().x, 60.0f, 0.5f);

    RunUntil(3.75);  // at rest in the middle just as the hold ends
    EXPECT_NEAR(finger.localPosition().x, 0.0f, 0.5f);
    EXPECT_NEAR(overlay.localScale().x, 1.0f, 1e-4f);

    RunUntil(4.7);  // nearly shrunk, still there
    EXPECT_TRUE(overlay.activeSelf());
    RunUntil(4.8);  // 4.75 / 1.4 = 3.4 real seconds: gone
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_NEAR(overlay.localScale().x, 0.0f, 0.01f);
}

TEST_F(TutSwipeTest, StandsStillWhilePaused) {
    tutorial.TutSwipeAnim();
    RunUntil(0.5);
    const float scale = overlay.localScale().x;
    scene.time().SetTimeScale(0.0f);
    for (int i = 0; i < 600; ++i) {
        scene.Frame(1 / 60.0f);
    }
    EXPECT_EQ(overlay.localScale().x, scale);
    EXPECT_TRUE(overlay.activeSelf());
}

}  // namespace
}  // namespace skyvolley
