#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"

namespace platform {

// Plays short named clips on an object (a label's bump, a block's hit shake). A clip is a
// name the renderer turns into motion over its length, from the time it was started.
class AnimationPlayer : public Component {
  public:
    std::string defaultClip = "Bump";
    float clipLength = 0.25f;

    void Play() { Play(defaultClip); }
    void Play(std::string_view clip);

    const std::string& currentClip() const { return currentClip_; }
    double startedAt() const { return startedAt_; }
    bool isPlaying() const;
    int playCount() const { return playCount_; }

  private:
    std::string currentClip_;
    double startedAt_ = -1.0;
    int playCount_ = 0;
};

}  // namespace platform
