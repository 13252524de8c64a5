#pragma once

#include <string_view>

#include "platform/ui/UiGeometry.h"

namespace platform {

class AnimationPlayer;
class GameObject;

// How a playing clip moves what it is on at this moment: a scale about the centre, an offset
// (reference pixels) and a white flash (0 to 1) that looks may lay over themselves.
struct ClipPose {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    UiVector offset;
    float flash = 0.0f;

    bool identity() const {
        return scaleX == 1.0f && scaleY == 1.0f && offset == UiVector{} && flash == 0.0f;
    }
};

// The pose of a clip at t, from 0 (start) to 1 (end). "DamagedAnim" squashes and flashes, a
// "Shake" wobbles sideways, every other clip ("Bump" and the rest) swells and settles.
ClipPose PoseOf(std::string_view clip, float t);
// The pose of the clip playing on the object or, failing that, on its parent (a block's clip
// plays on its root, its look is on the child); the identity when none plays.
ClipPose PoseOfObject(const GameObject& object);

}  // namespace platform
