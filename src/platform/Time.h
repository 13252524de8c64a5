#pragma once

#include <cstdint>

namespace platform {

// The scene's clock. Game time is scaled time: it stands still at time scale 0, so everything
// that waits on it (delayed calls, routines, tweens, physics) pauses with the game.
class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);  // negative scales are clamped to 0

    float deltaTime() const { return deltaTime_; }                  // scaled frame step
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }  // real frame step
    double time() const { return time_; }                           // game time since start
    double unscaledTime() const { return unscaledTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    std::uint64_t frameCount() const { return frameCount_; }

    // Called by the scene at the start of a frame with the real time that passed.
    void BeginFrame(float unscaledDelta);

  private:
    float timeScale_ = 1.0f;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
};

}  // namespace platform
