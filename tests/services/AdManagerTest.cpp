#include "services/AdManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/DatabaseHelper.h"
#include "flow/GameSceneFixture.h"
#include "platform/TempPrefs.h"
#include "services/RewardButton.h"
#include "sound/AudioManager.h"

namespace skyvolley {
namespace {

using test_support::GameScene;

class AdManagerTest : public ::testing::Test {
  protected:
    // Game time passes at the scene's time scale; these count the real seconds that went by.
    void RunRealSeconds(GameScene& launch, double seconds) {
        for (double t = 0.0; t < seconds - 1e-6; t += GameScene::kFrame) {
            launch.scene.Frame(GameScene::kFrame);
        }
    }

    test_support::TempPrefs prefs;
};

TEST_F(AdManagerTest, ASecondInstanceDestroysItsObjectAndDoesNotInitialiseAgain) {
    GameScene launch;
    AdManager& second = launch.scene.CreateObject("Ads2").AddComponent<AdManager>();
    second.network = &launch.services.ads();
    launch.Launch();

    EXPECT_EQ(AdManager::admanagerInstance, launch.ads);
    EXPECT_FALSE(AdManager::firstTime);
    EXPECT_EQ(launch.services.ads().initializations(), 1);
    EXPECT_EQ(launch.scene.Find("Ads2"), nullptr);
    EXPECT_EQ(launch.services.ads().requests(), 2) << "only the first asked for its videos";
}

TEST_F(AdManagerTest, AFailingReviveVideoIsAskedForAgainAfterAGrowingPause) {
    GameScene launch;
    launch.services.ads().SetFill(0.0);
    launch.Launch();
    launch.scene.Frame(GameScene::kFrame);  // the first answers: both failed

    // Each failure waits twice as long as the one before, up to a minute.
    std::vector<double> pauses;
    int requests = launch.services.ads().requests();
    double sinceLast = 0.0;
    while (pauses.size() < 8) {
        launch.scene.Frame(GameScene::kFrame);
        sinceLast += GameScene::kFrame;
        if (launch.services.ads().requests() != requests) {
            requests = launch.services.ads().requests();
            pauses.push_back(sinceLast);
            sinceLast = 0.0;
        }
    }
    const std::vector<double> expected{1, 2, 4, 8, 16, 32, 60, 60};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(pauses[i], expected[i], 0.05) << "retry " << i + 1;
    }

    // A load that succeeds starts the pauses over.
    launch.services.ads().SetFill(1.0);
    RunRealSeconds(launch, 61.0);
    ASSERT_TRUE(launch.ads->rewardBasedVideoAd.IsLoaded());
    launch.services.ads().SetFill(0.0);
    launch.ads->ShowAdmobRewardVideo();
    prefs.ClearLog();
    RunRealSeconds(launch, 15.2);  // the video runs out; closing asks for the next one
    EXPECT_EQ(prefs.LinesContaining("HandleRewardBasedVideoClosed event received"), 1u);
    EXPECT_NEAR(launch.ads->reviveRetryIn(), 1.0, 0.25) << "back to the first pause";
}

TEST_F(AdManagerTest, AfterAFailedLoadTheSkillVideoStaysUnloaded) {
    GameScene launch;
    launch.services.ads().SetFill(0.0);
    launch.Launch();
    launch.scene.Frame(GameScene::kFrame);
    launch.services.ads().SetFill(1.0);
    RunRealSeconds(launch, 5.0);

    EXPECT_TRUE(launch.ads->rewardBasedVideoAd.IsLoaded()) << "the revive video is retried";
    EXPECT_FALSE(launch.ads->rewardBasedSkillVideoAd.IsLoaded());
    launch.ads->ShowAdmobSkillRewardVideo();
    EXPECT_FALSE(launch.services.screens().showing()) << "nothing to show";
}

// The revive video's reward: coins only while no game is over; the shop's badge and the coin
// voice in every case; nothing at all without a reward button in the scene.
TEST_F(AdManagerTest, AWatchedReviveVideoPaysThroughTheRewardButton) {
    struct Case {
        const char* name;
        bool gameOver;
        bool withButton;
        int coins;
        bool voice;
    };
    const std::vector<Case> cases{
        {"during play", false, true, 15, true},
        {"during a game over", true, true, 0, true},
        {"without a reward button", false, false, 0, false},
    };
    for (const Case& c : cases) {
        GameScene launch;
        if (!c.withButton) {
            launch.scene.Destroy(launch.rewardButton->gameObject());
        }
        launch.Launch();
        launch.game->StartButton();
        launch.scene.Frame(GameScene::kFrame);  // the videos load
        if (c.gameOver) {
            launch.game->EndPanelActivation();
        }
        const int coinsBefore = DatabaseHelper::GetUserModel()->Coin;
        const int voicesBefore = launch.audio->playCount("heroCoinsSound");
        ASSERT_TRUE(launch.ads->rewardBasedVideoAd.IsLoaded()) << c.name;
        launch.ads->ShowAdmobRewardVideo();
        RunRealSeconds(launch, 15.1);

        EXPECT_EQ(DatabaseHelper::GetUserModel()->Coin - coinsBefore, c.coins) << c.name;
        EXPECT_EQ(launch.audio->playCount("heroCoinsSound") - voicesBefore, c.voice ? 1 : 0)
            << c.name;
    }
}

}  // namespace
}  // namespace skyvolley
