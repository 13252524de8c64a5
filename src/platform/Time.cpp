#include "platform/Time.h"

namespace platform {

void Time::SetTimeScale(float scale) {
    // Written as "not above 0" so that NaN also stops the clock instead of poisoning it.
    timeScale_ = scale > 0.0f ? scale : 0.0f;
}

void Time::BeginFrame(float unscaledDelta) {
    // A clock that stepped back (or a broken reading) must not run game time backwards.
    const float realStep = unscaledDelta > 0.0f ? unscaledDelta : 0.0f;
    unscaledDeltaTime_ = realStep;
    deltaTime_ = realStep * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += realStep;
    ++frameCount_;
}

}  // namespace platform
