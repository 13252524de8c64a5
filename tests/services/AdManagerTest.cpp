#include "services/AdManager.h"

#include <gtest/gtest.h>

#include "flow/ClassWideState.h"
#include "platform/Scene.h"
#include "platform/TempPrefs.h"

namespace skyvolley {
namespace {

constexpr float kFrame = 1 / 60.0f;

class AdManagerTest : public ::testing::Test {
  protected:
    AdManagerTest() { ResetClassWideState(); }
    ~AdManagerTest() override { ResetClassWideState(); }

    AdManager& AddAds(const char* name = "Ads") {
        return scene.CreateObject(name).AddComponent<AdManager>();
    }

    test_support::TempPrefs prefs;
    platform::Scene scene;
};

TEST_F(AdManagerTest, BothRewardedVideosLoadAfterStartAndRewardOnTheFrameAfterShow) {
    AdManager& ads = AddAds();
    EXPECT_FALSE(ads.rewardBasedVideoAd.IsLoaded());
    scene.Frame(kFrame);  // start requests both videos; the network answers in the update
    ASSERT_TRUE(ads.rewardBasedVideoAd.IsLoaded());
    ASSERT_TRUE(ads.rewardBasedSkillVideoAd.IsLoaded());
    EXPECT_EQ(prefs.LinesContaining("HandleRewardBasedVideoLoaded event received"), 1u);

    int rewards = 0;
    ads.rewardBasedVideoAd.onRewarded = [&rewards] { ++rewards; };
    ads.ShowAdmobRewardVideo();
    EXPECT_EQ(rewards, 0) << "the reward arrives later, not inside the show";
    EXPECT_FALSE(ads.rewardBasedVideoAd.IsLoaded());
    scene.Frame(kFrame);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(prefs.LinesContaining("HandleRewardBasedVideoClosed event received"), 1u);
    scene.Frame(kFrame);  // closing asked for the next video
    EXPECT_TRUE(ads.rewardBasedVideoAd.IsLoaded());
    EXPECT_EQ(ads.rewardBasedVideoAd.showCount(), 1);
}

TEST_F(AdManagerTest, InterstitialShowsOnlyWhenLoadedAndTheLoadedFlagStays) {
    AdManager& ads = AddAds();
    scene.Frame(kFrame);
    ads.ShowAdmobInterstitial();  // none requested yet
    EXPECT_EQ(ads.interstitialShowCount(), 0);

    ads.RequestInterstitial();
    ads.ShowAdmobInterstitial();  // still loading
    EXPECT_EQ(ads.interstitialShowCount(), 0);
    EXPECT_FALSE(ads.interstitialAdLoaded);
    scene.Frame(kFrame);
    ASSERT_TRUE(ads.interstitialAdLoaded);

    ads.ShowAdmobInterstitial();
    ads.ShowAdmobInterstitial();  // used up by the first show
    EXPECT_EQ(ads.interstitialShowCount(), 1);
    ads.RequestInterstitial();  // a new game start replaces it
    EXPECT_TRUE(ads.interstitialAdLoaded) << "nothing clears the flag once an interstitial loaded";
    EXPECT_FALSE(ads.interstitialView()->IsLoaded());
}

TEST_F(AdManagerTest, ReviveVideoIsAskedForAgainAfterEveryFailureTheSkillVideoIsNot) {
    AdManager& ads = AddAds();
    ads.rewardBasedVideoAd.failLoads = true;
    ads.rewardBasedSkillVideoAd.failLoads = true;
    scene.Frame(kFrame);
    const int afterStart = ads.rewardBasedVideoAd.loadCount();
    for (int frame = 0; frame < 4; ++frame) {
        scene.Frame(kFrame);
    }
    EXPECT_EQ(ads.rewardBasedVideoAd.loadCount() - afterStart, 4) << "one new request a frame";
    EXPECT_EQ(ads.rewardBasedSkillVideoAd.loadCount(), 1);
    EXPECT_FALSE(ads.rewardBasedSkillVideoAd.IsLoaded());
    ads.ShowAdmobSkillRewardVideo();
    EXPECT_EQ(ads.rewardBasedSkillVideoAd.showCount(), 0);
}

TEST_F(AdManagerTest, ASecondInstanceDestroysItsObjectAndDoesNotInitialiseAgain) {
    AdManager& first = AddAds("Ads");
    AddAds("Ads2");
    scene.Frame(kFrame);

    EXPECT_EQ(AdManager::admanagerInstance, &first);
    EXPECT_FALSE(AdManager::firstTime);
    EXPECT_EQ(AdManager::sdkInitializations, 1);
    EXPECT_EQ(scene.Find("Ads2"), nullptr);
}

}  // namespace
}  // namespace skyvolley
