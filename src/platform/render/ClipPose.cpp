/*
 * Turns a running clip into the scale, offset and flash to draw with at this moment. PoseOfObject
 * finds the player, divides the clip's age by its length and hands that share to PoseOf, which
 * holds the curves and keeps no state.
 */
#include "platform/render/ClipPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/AnimationPlayer.h"

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBumpSwell = 0.22f;
constexpr float kSquash = 0.14f;
constexpr float kShakePixels = 10.0f;

const AnimationPlayer* PlayingClip(const GameObject& object) {
    const auto* player = object.GetComponent<AnimationPlayer>();
    return player != nullptr && player->enabled() && player->isPlaying() ? player : nullptr;
}

}  // namespace

ClipPose PoseOf(std::string_view clip, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    ClipPose pose;
    if (clip == "DamagedAnim") {
        // A quick squash that springs back, with the hit's flash fading out.
        const float wave = std::sin(kPi * t) * (1.0f - 0.5f * t);
        // Halfway through, the wave is 1 * 0.75, so the width is 1.105, the height 0.895 and the
        // flash 0.25 * 0.7 = 0.175.
        pose.scaleX = 1.0f + kSquash * wave;
        pose.scaleY = 1.0f - kSquash * wave;
        pose.flash = (1.0f - t) * (1.0f - t) * 0.7f;
    } else if (clip == "Shake") {
        // Three full swings to each side, shrinking to nothing at the end.
        pose.offset = {kShakePixels * std::sin(6.0f * kPi * t) * (1.0f - t), 0.0f};
    } else {
        const float swell = 1.0f + kBumpSwell * std::sin(kPi * t);
        pose.scaleX = swell;
        pose.scaleY = swell;
    }
    return pose;
}

ClipPose PoseOfObject(const GameObject& object) {
    const AnimationPlayer* player = PlayingClip(object);
    if (player == nullptr && object.parent() != nullptr) {
        player = PlayingClip(*object.parent());
    }
    // Also keeps the division by clipLength below from meeting a zero.
    if (player == nullptr || player->clipLength <= 0.0f) {
        return {};
    }
    const double age = object.scene().time().time() - player->startedAt();
    return PoseOf(player->currentClip(), static_cast<float>(age / player->clipLength));
}

}  // namespace platform
