#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace skyvolley {

// One ad slot as the game sees it: loaded or not, shown on request, and the events the ad
// network sends back. The network here is a stand-in that fills every request (unless told to
// fail) and completes every show with the reward; its events reach the handlers on the main
// thread, at the next DeliverEvents (the advertising component calls it every frame), never
// inside the call that caused them.
class AdSlot {
  public:
    virtual ~AdSlot() = default;

    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    // Shows the ad if it is loaded; a shown ad is used up until the next load.
    void Show();
    void Load();
    int showCount() const { return showCount_; }
    int loadCount() const { return loadCount_; }

    bool failLoads = false;  // the stand-in network's answer to every load

    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;

    // Runs the handlers of the events that arrived since the last call, in order. Events that
    // the handlers cause (a new load) wait for the next call.
    void DeliverEvents();

  protected:
    enum class Event { Loaded, FailedToLoad, Opening, Rewarded, Closed };
    virtual void Deliver(Event event);

  private:
    bool loaded_ = false;
    int showCount_ = 0;
    int loadCount_ = 0;
    std::vector<Event> pending_;
};

// A rewarded video: a show ends with the reward.
class RewardedVideo : public AdSlot {
  public:
    std::function<void()> onRewarded;  // runs when the player earned the reward

  protected:
    void Deliver(Event event) override;
};

// An interstitial.
class Interstitial : public AdSlot {};

// The single advertising component: interstitials, the rewarded videos and their flags.
class AdManager : public platform::Component {
  public:
    static inline bool firstTime = true;
    static inline AdManager* admanagerInstance = nullptr;
    // How often the ad network was initialised in this process (once).
    static inline int sdkInitializations = 0;
    // Back to the values at program start (a fresh process in tests).
    static void ResetStatics();

    bool TestAds = false;
    bool interstitialAdLoaded = false;
    RewardedVideo rewardBasedVideoAd;       // revive and coin reward
    RewardedVideo rewardBasedSkillVideoAd;  // skill video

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
    int interstitialShowCount() const { return interstitialShowCount_; }
    // The current interstitial, null before the first request.
    Interstitial* interstitialView() const { return interstitialView_.get(); }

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

  private:
    void RequestRewardBasedVideo();
    void RequestRewardBasedSkillVideo();

    std::unique_ptr<Interstitial> interstitialView_;
    int interstitialShowCount_ = 0;
};

}  // namespace skyvolley
