#pragma once

#include <cstddef>
#include <vector>

#include "platform/Component.h"
#include "platform/PhysicsFollow.h"
#include "platform/Vector3.h"

class b2Body;

namespace platform {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // acts for one fixed step: velocity change = force x step / mass
    Impulse,         // velocity change = force / mass
    VelocityChange,  // velocity change = force, whatever the mass
};

// A body of the physics world. Dynamic bodies are moved by the simulation, which writes their
// x, y and z rotation back to the object every fixed step; kinematic ones follow their object's
// transform (set by tweens or by code). The Colliders on the same object give it its shape.
//
// The field is a plane, so only x and y of the velocity and z of the angular velocity take part
// in the simulation. The velocity's z is kept as a plain value for code that reads the full
// vector; the angular velocity's x and y turn the object about those axes for its look only.
class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    // The body's whole mass, whatever its shapes' areas. std::invalid_argument unless > 0.
    float mass() const { return mass_; }
    void SetMass(float mass);

    Vector3 velocity() const { return velocity_; }  // units per second
    void SetVelocity(Vector3 velocity);
    Vector3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(Vector3 angularVelocity);

    // Changes the velocity at once as the mode says (see ForceMode); the next fixed step moves
    // the body with it. Ignored on kinematic bodies, which only follow their transform.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);

    // Continuous collision against other moving bodies too, so fast balls never pass through.
    bool bullet() const { return bullet_; }
    void SetBullet(bool bullet);

    float linearDamping() const { return linearDamping_; }
    void SetLinearDamping(float damping);  // std::invalid_argument if negative
    float angularDamping() const { return angularDamping_; }
    void SetAngularDamping(float damping);

    void Awake() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;

    bool kinematic_ = false;
    float mass_ = 1.0f;
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    bool velocityChanged_ = true;  // to be handed to the body before the next step
    float gravityScale_ = 1.0f;
    bool bullet_ = false;
    float linearDamping_ = 0.0f;
    float angularDamping_ = 0.0f;

    // Kept by the physics world.
    PhysicsWorld* world_ = nullptr;
    std::size_t worldIndex_ = 0;
    bool pending_ = false;
    b2Body* body_ = nullptr;
    std::vector<Collider*> colliders_;  // the colliders whose shapes this body carries
    // The object's local transform as the last write-back left it; anything else means code
    // moved the object and the body is put there.
    Vector3 writtenPosition_{};
    Vector3 writtenEuler_{};
    SettledFollow follow_;  // while kinematic
};

}  // namespace platform
