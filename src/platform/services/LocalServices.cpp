/*
 * Builds the local services over one shared database, clock and set of screens, then drives them
 * in two ways: Advance passes real time, and Deliver hands over the answers that are ready.
 * ServicePump ties Deliver to a scene's input step.
 */
#include "platform/services/LocalServices.h"

#include <utility>

namespace platform {

LocalServices::LocalServices(Settings settings)
    : clock_(std::move(settings.clock)),
      database_(settings.database != nullptr ? std::move(settings.database)
                                             : ServiceDatabase::OpenBesidePrefs()) {
    ads_ = std::make_unique<LocalAdNetwork>(screens_, settings.ads);
    // Uses clock_, because settings.clock has already been moved from in the initializer list.
    gameService_ = std::make_unique<LocalGameService>(*database_, screens_, clock_,
                                                      std::move(settings.gameService));
    notifications_ = std::make_unique<LocalNotificationScheduler>(*database_, clock_,
                                                                  std::move(settings.notifier));
    review_ = std::make_unique<LocalReviewFlow>(*database_, screens_, clock_, settings.review);
}

LocalServices::~LocalServices() = default;

void LocalServices::Advance(float realSeconds) {
    ads_->Advance(realSeconds);
    screens_.Advance(realSeconds);
}

void LocalServices::Deliver() {
    ads_->Deliver();
    gameService_->Deliver();
    notifications_->Deliver();
    review_->Deliver();
}

ServicePump::ServicePump(Scene& scene, LocalServices& services, bool advanceWithFrames)
    : scene_(scene), services_(services), advanceWithFrames_(advanceWithFrames) {
    scene_.AddSystem(*this);
}

void ServicePump::OnInput(Scene& scene) {
    // Time passes before the delivery, so an answer that falls due in this frame can go out in the
    // same frame.
    if (advanceWithFrames_) {
        services_.Advance(scene.time().unscaledDeltaTime());
    }
    services_.Deliver();
}

// The scene is still used here, so it must outlive the pump.
ServicePump::~ServicePump() {
    scene_.RemoveSystem(*this);
}

}  // namespace platform
