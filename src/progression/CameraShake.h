#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace skyvolley {

// Shakes its object sideways for a moment (skill 3's strike); the view follows the object.
class CameraShake : public platform::Component {
  public:
    // The shake moves the object's local x to r * magnitude each frame, r fresh from -3 to 3,
    // and puts the object back where it was after `duration` seconds of game time.
    static constexpr float kSwing = 3.0f;

    platform::Routine Shake(float duration, float magnitude);
};

}  // namespace skyvolley
