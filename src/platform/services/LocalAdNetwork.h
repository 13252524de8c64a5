#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/services/AdNetwork.h"
#include "platform/services/ServiceScreens.h"

namespace platform {

struct LocalAdState;

// An ad network that runs on the device: a request fills after `latency` seconds with
// probability `fill` and fails with a message otherwise; a shown ad is a full-screen overlay
// (ServiceScreens) marked "Advertisement". An interstitial can be closed after 5 s; a rewarded
// video runs 15 s with a countdown, earns its reward only when it runs to the end and then
// closes by itself; closed early it earns nothing.
//
// Time is the device's real time, given to Advance; answers wait in a queue until Deliver,
// which the game calls on its main thread between frames.
class LocalAdNetwork : public AdNetwork {
  public:
    static constexpr float kInterstitialClosableAfter = 5.0f;
    static constexpr float kRewardedVideoSeconds = 15.0f;

    struct Settings {
        double fill = 1.0;       // 0 to 1
        float latency = 0.5f;    // seconds from a request to its answer
        std::uint64_t seed = 1;  // which requests of a partial fill go unfilled
    };

    LocalAdNetwork(ServiceScreens& screens, Settings settings);
    ~LocalAdNetwork() override;

    void Initialize(std::function<void()> done) override;
    std::unique_ptr<Ad> Create(AdFormat format, const std::string& unitId) override;

    void Advance(float realSeconds);
    void Deliver();

    int initializations() const { return initializations_; }
    int requests() const { return requests_; }
    int shows() const { return shows_; }  // ads put on the screen
    const Settings& settings() const { return settings_; }
    // The network's fill changes, as a real one's does with the time of day (0 to 1).
    void SetFill(double fill);

  private:
    friend class LocalAd;
    struct PendingLoad {
        std::weak_ptr<LocalAdState> ad;
        double dueAt;
    };

    void QueueLoad(const std::shared_ptr<LocalAdState>& ad);
    void Queue(std::function<void()> answer) { answers_.push_back(std::move(answer)); }

    ServiceScreens& screens_;
    Settings settings_;
    std::mt19937_64 fillDraws_;
    double clock_ = 0.0;
    std::vector<PendingLoad> loads_;
    std::vector<std::function<void()>> answers_;
    int initializations_ = 0;
    int requests_ = 0;
    int shows_ = 0;
};

// What the overlay of a shown ad reports (for drawing and for the runner).
class AdScreen : public ServiceScreen {
  public:
    static constexpr std::string_view kCloseControl = "AdClose";

    AdScreen(AdFormat format, std::string unitId, std::function<void(bool rewarded)> closed);

    std::string_view Kind() const override { return "ad"; }
    void Advance(float realSeconds) override;
    std::vector<Control> Controls() const override;
    void Press(std::string_view control) override;

    AdFormat format() const { return format_; }
    bool rewarded() const { return format_ == AdFormat::RewardedVideo; }
    const std::string& unitId() const { return unitId_; }
    float elapsed() const { return elapsed_; }
    // Seconds until the interstitial may be closed, or until the video ends.
    float timeLeft() const;
    bool closable() const;

  private:
    void Close(bool rewarded);

    AdFormat format_;
    std::string unitId_;
    std::function<void(bool)> closed_;
    float elapsed_ = 0.0f;
};

}  // namespace platform
