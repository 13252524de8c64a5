#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/services/AdNetwork.h"

namespace skyvolley {

// One ad slot of the advertising component: empty until the component creates its ad, and
// then whatever the network says about it. An empty slot is never loaded and shows nothing.
class AdSlot {
  public:
    void Reset(std::unique_ptr<platform::Ad> ad) { ad_ = std::move(ad); }
    bool IsLoaded() const { return ad_ != nullptr && ad_->IsLoaded(); }
    void Show() {
        if (ad_ != nullptr) {
            ad_->Show();
        }
    }
    platform::Ad* get() const { return ad_.get(); }
    explicit operator bool() const { return ad_ != nullptr; }

  private:
    std::unique_ptr<platform::Ad> ad_;
};

// What the scene assembly wires into AdManager; it checks that every one is set.
struct AdManagerReferences : platform::References {
    platform::Reference<platform::AdNetwork> network{this, "network"};  // the advertising SDK
};

// The single advertising component: the interstitial of a lost game, the revive video (which
// also pays the coin reward button) and the skill video, over the advertising SDK.
class AdManager : public platform::Component, public AdManagerReferences {
  public:
    static inline bool firstTime = true;
    static inline AdManager* admanagerInstance = nullptr;
    static inline AdSlot bannerView;
    // Back to the values at program start (a fresh process in tests).
    static void ResetStatics();

    // A revive video that keeps failing to load is asked for again after a pause that starts
    // here and doubles up to the longest, so a failing network is not asked every frame.
    static constexpr float kFirstReviveRetrySeconds = 1.0f;
    static constexpr float kLongestReviveRetrySeconds = 60.0f;

    bool TestAds = false;
    AdSlot interstitialView;
    AdSlot rewardBasedVideoAd;       // revive and coin reward
    AdSlot rewardBasedSkillVideoAd;  // skill video
    bool interstitialAdLoaded = false;

    // Ad unit identifiers (configuration): the network's sample units for the banner and the
    // interstitial, the publisher's own units for the rewarded videos.
    std::string bannerID = "ca-app-pub-3940256099942544/6300978111";
    std::string interstitialID = "ca-app-pub-3940256099942544/1033173712";
    std::string rewardVideoID = "skyvolley-rewarded-revive";
    std::string rewardSkillVideoID = "skyvolley-rewarded-skill";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void RequestInterstitial();
    void ShowAdmobInterstitial();
    void ShowAdmobRewardVideo();
    void ShowAdmobSkillRewardVideo();
    void ShowAdmobBanner();
    void HideAdmobBanner();

    // Handlers of the ad network's events.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();
    void HandleRewardBasedSkillVideoLoaded();
    void HandleRewardBasedSkillVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedSkillVideoOpened();
    void HandleRewardBasedSkillVideoStarted();
    void HandleRewardBasedSkillVideoRewarded();
    void HandleRewardBasedSkillVideoClosed();
    void HandleAdLoaded();
    void HandleAdOpening();
    void HandleOnAdClosed();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdLeavingApplication();

    // Seconds of real time until the failed revive video is asked for again; 0 when no retry
    // is waiting.
    float reviveRetryIn() const { return reviveRetryIn_; }

  private:
    void RequestBanner();
    void RequestRewardBasedVideo();
    void RequestRewardBasedSkillVideo();
    void SubscribeReviveVideo(platform::Ad& video);
    void SubscribeSkillVideo(platform::Ad& video);

    bool initializeSdk_ = false;
    float reviveRetryIn_ = 0.0f;
    float nextReviveRetry_ = kFirstReviveRetrySeconds;
};

}  // namespace skyvolley
