#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Time.h"

namespace platform {

// A burst of particles. Play() restarts it; the renderer draws it from the time it started.
class ParticleEffect : public Component {
  public:
    std::string effect;  // what the renderer draws: "hit", "burst", "muzzle", "chest", ...
    float duration = 1.0f;
    bool playOnStart = true;

    void Start() override {
        if (playOnStart) {
            Play();
        }
    }
    void Play();
    bool isPlaying() const;
    double startedAt() const { return startedAt_; }
    int playCount() const { return playCount_; }

  private:
    double startedAt_ = -1.0;
    int playCount_ = 0;
};

}  // namespace platform
