#include "services/AdManager.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "progression/SkillManager.h"
#include "services/RewardButton.h"

namespace skyvolley {

void AdManager::ResetStatics() {
    firstTime = true;
    admanagerInstance = nullptr;
    bannerView.Reset(nullptr);
}

void AdManager::Awake() {
    if (admanagerInstance == nullptr) {
        admanagerInstance = this;
    } else if (admanagerInstance != this) {
        scene().Destroy(gameObject());
    }
    if (!firstTime) {
        return;
    }
    firstTime = false;
    // The scene is the game's only one, so the object outlives every scene change anyway. The
    // SDK starts with the component's first start step: the scene sets its reference after
    // creating it.
    initializeSdk_ = true;
}

// Only the single instance gets here: a second one destroyed its object in Awake.
void AdManager::Start() {
    if (initializeSdk_) {
        initializeSdk_ = false;
        network->Initialize([] {});  // the game has nothing to do when the SDK is ready
    }
    AdManager& single = admanagerInstance != nullptr ? *admanagerInstance : *this;

    single.rewardBasedVideoAd.Reset(
        network->Create(platform::AdFormat::RewardedVideo, rewardVideoID));
    SubscribeReviveVideo(*single.rewardBasedVideoAd.get());
    RequestRewardBasedVideo();

    single.rewardBasedSkillVideoAd.Reset(
        network->Create(platform::AdFormat::RewardedVideo, rewardSkillVideoID));
    RequestRewardBasedSkillVideo();
    SubscribeSkillVideo(*single.rewardBasedSkillVideoAd.get());
}

void AdManager::SubscribeReviveVideo(platform::Ad& video) {
    video.OnAdLoaded.Subscribe([this] { HandleRewardBasedVideoLoaded(); });
    video.OnAdFailedToLoad.Subscribe(
        [this](const std::string& message) { HandleRewardBasedVideoFailedToLoad(message); });
    video.OnAdOpening.Subscribe([this] { HandleRewardBasedVideoOpened(); });
    video.OnAdOpening.Subscribe([this] { HandleRewardBasedVideoStarted(); });
    video.OnUserEarnedReward.Subscribe([this] { HandleRewardBasedVideoRewarded(); });
    video.OnAdClosed.Subscribe([this] { HandleRewardBasedVideoClosed(); });
}

void AdManager::SubscribeSkillVideo(platform::Ad& video) {
    video.OnUserEarnedReward.Subscribe([this] { HandleRewardBasedSkillVideoRewarded(); });
    video.OnAdLoaded.Subscribe([this] { HandleRewardBasedSkillVideoLoaded(); });
    video.OnAdFailedToLoad.Subscribe(
        [this](const std::string& message) { HandleRewardBasedSkillVideoFailedToLoad(message); });
    video.OnAdOpening.Subscribe([this] { HandleRewardBasedSkillVideoOpened(); });
    video.OnAdOpening.Subscribe([this] { HandleRewardBasedSkillVideoStarted(); });
    video.OnAdClosed.Subscribe([this] { HandleRewardBasedSkillVideoClosed(); });
}

void AdManager::Update() {
    if (reviveRetryIn_ <= 0.0f) {
        return;
    }
    // Real time: a paused game does not hold back the network's next try.
    reviveRetryIn_ -= time().unscaledDeltaTime();
    if (reviveRetryIn_ <= 0.0f) {
        reviveRetryIn_ = 0.0f;
        RequestRewardBasedVideo();
    }
}

void AdManager::OnDestroy() {
    if (admanagerInstance == this) {
        admanagerInstance = nullptr;
    }
}

void AdManager::RequestBanner() {
    bannerView.Reset(network->Create(platform::AdFormat::Banner, bannerID));
    bannerView.get()->Load(platform::AdRequest{});
}

void AdManager::RequestRewardBasedVideo() {
    AdManager& single = admanagerInstance != nullptr ? *admanagerInstance : *this;
    if (platform::Ad* video = single.rewardBasedVideoAd.get()) {
        video->Load(platform::AdRequest{});
    }
}

void AdManager::RequestRewardBasedSkillVideo() {
    AdManager& single = admanagerInstance != nullptr ? *admanagerInstance : *this;
    if (platform::Ad* video = single.rewardBasedSkillVideoAd.get()) {
        video->Load(platform::AdRequest{});
    }
}

void AdManager::RequestInterstitial() {
    // TestAds builds the same empty request either way, so it changes nothing here.
    interstitialView.Reset(network->Create(platform::AdFormat::Interstitial, interstitialID));
    platform::Ad& interstitial = *interstitialView.get();
    interstitial.OnAdClosed.Subscribe([this] { HandleOnAdClosed(); });
    interstitial.OnAdLoaded.Subscribe([this] { HandleAdLoaded(); });
    interstitial.OnAdOpening.Subscribe([this] { HandleAdOpening(); });
    interstitial.Load(platform::AdRequest{});
}

void AdManager::ShowAdmobInterstitial() {
    if (interstitialView.IsLoaded()) {
        interstitialView.Show();
    }
}

void AdManager::ShowAdmobRewardVideo() {
    if (rewardBasedVideoAd.IsLoaded()) {
        rewardBasedVideoAd.Show();
    }
}

void AdManager::ShowAdmobSkillRewardVideo() {
    if (rewardBasedSkillVideoAd.IsLoaded()) {
        rewardBasedSkillVideoAd.Show();
    }
}

void AdManager::ShowAdmobBanner() {
    if (platform::Ad* banner = bannerView.get()) {
        banner->Show();
    }
}

void AdManager::HideAdmobBanner() {
    if (platform::Ad* banner = bannerView.get()) {
        banner->Hide();
    }
}

void AdManager::HandleRewardBasedVideoLoaded() {
    nextReviveRetry_ = kFirstReviveRetrySeconds;
    platform::Log::Line("HandleRewardBasedVideoLoaded event received");
}

void AdManager::HandleRewardBasedVideoFailedToLoad(const std::string& /*message*/) {
    // The revive video is the one the player can always ask for, so it is asked for again,
    // after a pause that grows while the network keeps failing.
    reviveRetryIn_ = nextReviveRetry_;
    nextReviveRetry_ = std::min(nextReviveRetry_ * 2.0f, kLongestReviveRetrySeconds);
}

void AdManager::HandleRewardBasedVideoOpened() {
    platform::Log::Line("HandleRewardBasedVideoOpened event received");
}

void AdManager::HandleRewardBasedVideoStarted() {
    platform::Log::Line("HandleRewardBasedVideoStarted event received");
}

void AdManager::HandleRewardBasedVideoRewarded() {
    // A reward finds its target when it arrives; with no button in the scene it is dropped
    // without a message, the one absence the game allows by design (a video outlives scenes).
    if (auto* button = scene().FindObjectOfType<RewardButton>()) {
        button->AddReward();
    }
}

void AdManager::HandleRewardBasedVideoClosed() {
    RequestRewardBasedVideo();
    platform::Log::Line("HandleRewardBasedVideoClosed event received");
}

void AdManager::HandleRewardBasedVideoLeftApplication() {
    platform::Log::Line("HandleRewardBasedVideoLeftApplication event received");
}

void AdManager::HandleRewardBasedSkillVideoLoaded() {
    platform::Log::Line("event received");
}

void AdManager::HandleRewardBasedSkillVideoFailedToLoad(const std::string& /*message*/) {
    platform::Log::Line("event received");
}

void AdManager::HandleRewardBasedSkillVideoOpened() {
    platform::Log::Line("event received");
}

void AdManager::HandleRewardBasedSkillVideoStarted() {
    platform::Log::Line("event received");
}

void AdManager::HandleRewardBasedSkillVideoRewarded() {
    // Found when the reward arrives, and dropped without one, like the revive reward above.
    if (SkillManager* skills = scene().FindObjectOfType<SkillManager>()) {
        skills->UseSkillWithRewardedAd();
    }
}

void AdManager::HandleRewardBasedSkillVideoClosed() {
    RequestRewardBasedSkillVideo();
}

void AdManager::HandleAdLoaded() {
    interstitialAdLoaded = true;
}

void AdManager::HandleAdOpening() {}

void AdManager::HandleOnAdClosed() {}

void AdManager::HandleOnAdLoaded() {}

void AdManager::HandleOnAdFailedToLoad(const std::string& message) {
    platform::Log::Line("HandleFailedToReceiveAd event received with message: " + message);
}

void AdManager::HandleOnAdOpened() {
    platform::Log::Line("HandleAdOpened event received");
}

void AdManager::HandleOnAdLeavingApplication() {
    platform::Log::Line("HandleAdLeavingApplication event received");
}

}  // namespace skyvolley
