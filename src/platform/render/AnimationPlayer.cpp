/*
 * Play notes the clip's name and the current time; isPlaying then just compares the time passed
 * with clipLength.
 */
#include "platform/render/AnimationPlayer.h"

#include "platform/Scene.h"

namespace platform {

void AnimationPlayer::Play(std::string_view clip) {
    currentClip_ = std::string(clip);
    startedAt_ = time().time();
    ++playCount_;
}

bool AnimationPlayer::isPlaying() const {
    return startedAt_ >= 0.0 && time().time() - startedAt_ < clipLength;
}

}  // namespace platform
