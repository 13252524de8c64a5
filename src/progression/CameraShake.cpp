#include "progression/CameraShake.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace skyvolley {

platform::Routine CameraShake::Shake(float duration, float magnitude) {
    platform::GameObject& object = gameObject();
    const platform::Vector3 rest = object.localPosition();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // Set around 0, not around the rest x: the camera is shaken where it stands at x 0.
        const float swing = platform::Random::Range(-kSwing, kSwing) * magnitude;
        object.SetLocalPosition({swing, rest.y, rest.z});
        elapsed += time().deltaTime();
        co_await platform::NextFrame{};
    }
    object.SetLocalPosition(rest);
}

}  // namespace skyvolley
