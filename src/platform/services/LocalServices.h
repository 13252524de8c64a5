#pragma once

#include <memory>
#include <string>

#include "platform/Scene.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalGameService.h"
#include "platform/services/LocalNotificationScheduler.h"
#include "platform/services/LocalReviewFlow.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceDatabase.h"
#include "platform/services/ServiceScreens.h"

namespace platform {

// The outside services as they run on this device, in one place: their screens, their tables
// in the preference database, and the clocks they answer on. Real time passes through Advance
// (also while the game's frames are held under a service screen); the answers reach the game
// through Deliver, which the pump below runs in the input step of every scene frame.
class LocalServices {
  public:
    struct Settings {
        LocalAdNetwork::Settings ads;
        LocalGameService::Settings gameService;
        LocalReviewFlow::Settings review;
        ServiceClock clock = SystemSeconds;
        // Null: no desktop notifications (the reminders stay scheduled).
        std::unique_ptr<DesktopNotifier> notifier;
        // Null: the tables go beside the current preference store.
        std::unique_ptr<ServiceDatabase> database;
    };

    explicit LocalServices(Settings settings);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    void Advance(float realSeconds);
    void Deliver();

    ServiceScreens& screens() { return screens_; }
    const ServiceScreens& screens() const { return screens_; }
    const ServiceClock& clock() const { return clock_; }
    ServiceDatabase& database() { return *database_; }
    LocalAdNetwork& ads() { return *ads_; }
    LocalGameService& gameService() { return *gameService_; }
    LocalNotificationScheduler& notifications() { return *notifications_; }
    LocalReviewFlow& review() { return *review_; }

  private:
    ServiceClock clock_;
    ServiceScreens screens_;
    std::unique_ptr<ServiceDatabase> database_;
    std::unique_ptr<LocalAdNetwork> ads_;
    std::unique_ptr<LocalGameService> gameService_;
    std::unique_ptr<LocalNotificationScheduler> notifications_;
    std::unique_ptr<LocalReviewFlow> review_;
};

// Hands the services' answers to the game at the start of every scene frame (its input step),
// so they arrive on the main thread, between the game's own steps. With `advanceWithFrames`
// it also passes each frame's real time to the services, for a scene that nothing holds.
class ServicePump : public SceneSystem {
  public:
    ServicePump(Scene& scene, LocalServices& services, bool advanceWithFrames = false);
    ~ServicePump() override;
    ServicePump(const ServicePump&) = delete;
    ServicePump& operator=(const ServicePump&) = delete;

    void OnInput(Scene& scene) override;

  private:
    Scene& scene_;
    LocalServices& services_;
    bool advanceWithFrames_;
};

}  // namespace platform
