/*
 * Turns its object a little each frame, scaled by the frame's delta time, in one of three modes
 * that Start and Update test in the same order.
 */
#include "flow/Rotation.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace skyvolley {

void Rotation::Start() {
    if (cannonShowCase || rotateZ) {
        return;
    }
    rotationSpeed = platform::Random::Range(minRotationSpeed, maxRotationSpeed);
    if (platform::Random::Range(0, 2) == 0) {
        rotationSpeed = -rotationSpeed;
    }
    // Opens the random-speed branch of Update; the two fixed modes return above and turn at
    // minRotationSpeed without reading this.
    rotationRotate = 1;
}

void Rotation::Update() {
    const float step = time().deltaTime();
    platform::GameObject& self = gameObject();
    platform::Vector3 euler = self.localEulerAngles();
    if (cannonShowCase) {
        euler.z -= minRotationSpeed * step;  // about the back axis (0, 0, -1)
    } else if (rotateZ) {
        euler.z += minRotationSpeed * step;  // about the forward axis (0, 0, 1)
    } else if (rotationRotate == 1) {
        euler.y -= rotationSpeed * step;  // about the down axis (0, -1, 0)
    } else {
        return;
    }
    self.SetLocalEulerAngles(euler);
}

}  // namespace skyvolley
