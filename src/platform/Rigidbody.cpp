/*
 * Keeps a body's settings and velocities on the component and passes them to the physics world.
 * Awake registers the body when the scene has a world, and OnDestroy or the destructor takes it
 * out. Setters for mass, damping and the like store the value and have a registered body updated
 * at once. Velocity changes only raise velocityChanged_, which marks them for handing over before
 * the next step.
 */
#include "platform/Rigidbody.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/PhysicsWorld.h"
#include "platform/Time.h"

namespace platform {
namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void RequireFinite(Vector3 v, const char* what) {
    if (!Finite(v)) {
        throw std::invalid_argument(std::string("Rigidbody: ") + what + " must be finite");
    }
}

void RequireNonNegative(float value, const char* what) {
    // The isfinite test is needed for NaN, which would pass the comparison with zero. Zero itself
    // is accepted.
    if (!std::isfinite(value) || value < 0.0f) {
        throw std::invalid_argument(std::string("Rigidbody: ") + what +
                                    " must be finite and not negative, got " +
                                    std::to_string(value));
    }
}

}  // namespace

Rigidbody::~Rigidbody() {
    // Covers a body freed while still registered, so the world is not left with a pointer to it.
    if (world_ != nullptr) {
        world_->Unregister(*this);
    }
}

void Rigidbody::Awake() {
    // Without a world the body stays unregistered and the setters just store their values.
    if (PhysicsWorld* world = PhysicsWorld::Find(scene())) {
        world->Register(*this);
    }
}

void Rigidbody::OnDestroy() {
    if (world_ != nullptr) {
        world_->Unregister(*this);
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    kinematic_ = kinematic;
    if (world_ != nullptr) {
        world_->ApplySettings(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    // Zero is refused because AddForce divides by the mass.
    if (!std::isfinite(mass) || !(mass > 0.0f)) {
        throw std::invalid_argument("Rigidbody: mass must be finite and positive, got " +
                                    std::to_string(mass));
    }
    mass_ = mass;
    if (world_ != nullptr) {
        world_->ApplySettings(*this);
    }
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    // Checked before the assignment, so a refused value leaves the old velocity in place.
    RequireFinite(velocity, "velocity");
    velocity_ = velocity;
    velocityChanged_ = true;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
    RequireFinite(angularVelocity, "angular velocity");
    angularVelocity_ = angularVelocity;
    velocityChanged_ = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Comes before the kinematic test, so a force that is not finite throws on kinematic bodies
    // too.
    RequireFinite(force, "force");
    if (kinematic_) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            velocity_ += force * Time::kFixedDeltaTime / mass_;
            break;
        case ForceMode::Impulse:
            // An impulse of 6 along x on a mass of 2 adds 3 units per second. Calls made between
            // two steps add up in velocity_.
            velocity_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            velocity_ += force;
            break;
    }
    velocityChanged_ = true;
}

void Rigidbody::SetGravityScale(float scale) {
    // Negative scales are allowed, unlike negative damping.
    if (!std::isfinite(scale)) {
        throw std::invalid_argument("Rigidbody: gravity scale must be finite");
    }
    gravityScale_ = scale;
    if (world_ != nullptr) {
        world_->ApplySettings(*this);
    }
}

void Rigidbody::SetBullet(bool bullet) {
    bullet_ = bullet;
    if (world_ != nullptr) {
        world_->ApplySettings(*this);
    }
}

void Rigidbody::SetLinearDamping(float damping) {
    RequireNonNegative(damping, "linear damping");
    linearDamping_ = damping;
    if (world_ != nullptr) {
        world_->ApplySettings(*this);
    }
}

void Rigidbody::SetAngularDamping(float damping) {
    RequireNonNegative(damping, "angular damping");
    angularDamping_ = damping;
    if (world_ != nullptr) {
        world_->ApplySettings(*this);
    }
}

}  // namespace platform
