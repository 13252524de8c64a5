#pragma once

#include <array>

#include "platform/Vector3.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

// One point where two colliders touch.
struct ContactPoint {
    Vector3 point;            // in the world, between the two surfaces
    Vector3 normal;           // unit length, from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
};

// A physical contact as one of the two objects sees it: "this" is the side whose components
// receive the call, "other" the collider it touched. It lives only for the duration of the
// OnCollisionEnter call; keep a Ref to the other object, not the contact.
struct ContactInfo {
    static constexpr int kMaxContacts = 2;

    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    int contactCount = 0;  // at least 1 in a contact the physics world reports
    std::array<ContactPoint, kMaxContacts> contacts{};

    GameObject* otherObject() const;  // the object of otherCollider
    Rigidbody* otherRigidbody() const;
    // The first contact point is GetContact(0); std::out_of_range past contactCount.
    const ContactPoint& GetContact(int index) const;
};

}  // namespace platform
