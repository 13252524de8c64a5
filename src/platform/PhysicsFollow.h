// What the physics world keeps of a following body (a collider's own body, a kinematic
// Rigidbody's) between steps, so that a body resting where its object stands is not worked
// out again at every step.
#pragma once

#include <cstdint>

namespace platform {

struct SettledFollow {
    bool settled = false;            // it ended the last step still, where it should be
    std::uint64_t clockReading = 0;  // GameObject::TransformClock() when it settled
    float x = 0.0f;                  // the body's position and angle then
    float y = 0.0f;
    float angle = 0.0f;
};

}  // namespace platform
