#include "services/RManager.h"

namespace skyvolley {

void RManager::Start() {
    StartCoroutine(RequestRewiews());
}

platform::Routine RManager::RequestRewiews() {
    _reviewManager = reviewFlow->CreateManager();
    const auto request = _reviewManager->RequestReviewFlow();
    while (!request->IsDone()) {
        co_await platform::NextFrame{};
    }
    // A failed request ends the flow, silently.
    if (request->Error() != platform::ReviewErrorCode::NoError || !request->Result()) {
        flowEnded_ = true;
        co_return;
    }
    _playReviewInfo = request->Result();
    const auto launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    while (!launch->IsDone()) {
        co_await platform::NextFrame{};
    }
    // The launch's outcome changes nothing for the game.
    _playReviewInfo.reset();
    flowEnded_ = true;
}

}  // namespace skyvolley
