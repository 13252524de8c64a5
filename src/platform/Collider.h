#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Component.h"
#include "platform/PhysicsFollow.h"
#include "platform/Vector3.h"

class b2Body;
class b2Fixture;

namespace platform {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box, Circle };

// A shape in the physics world. On an object with a Rigidbody it moves with that body; on any
// other object it is carried by a kinematic body of its own that follows the object's transform
// (blocks, chests and pickups are moved by tweens). Colliders on child objects of a Rigidbody
// are not merged into the parent's body: each object with a collider moves on its own.
//
// Sizes and offsets are in world units and do not follow the object's scale, so objects that
// pulse their scale for looks keep a steady shape.
//
// A collider takes part in the simulation while it is enabled and its object is active in the
// hierarchy and not being destroyed; switching it off (SetEnabled(false)) ends its contacts and
// trigger overlaps at once, also for contacts of the same step not yet reported.
//
// Changes of shape, offset or trigger flag rebuild the shape at the next fixed step, which
// counts as a new contact for anything touching it.
class Collider : public Component {
  public:
    static constexpr int kLayerCount = 16;
    static constexpr std::uint16_t kAllLayers = 0xFFFF;

    ~Collider() override;

    ColliderShape shape() const { return shape_; }

    // A trigger reports what enters it (OnTriggerEnter) and stops nothing.
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);

    // Offset of the shape from the object's origin, turned with the object's z rotation.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 offset);

    // Bounciness and friction. Defaults suit the play field: balls keep their speed.
    // Two touching colliders bounce with the larger restitution and rub with the geometric
    // mean of their frictions. std::invalid_argument for negative or non-finite values.
    float restitution() const { return restitution_; }
    void SetRestitution(float restitution);
    float friction() const { return friction_; }
    void SetFriction(float friction);

    // Two colliders meet when each one's mask holds the other's layer (0 to 15). Queries
    // filter on the layer too.
    int layer() const { return layer_; }
    void SetLayer(int layer);  // std::invalid_argument outside 0..15
    std::uint16_t collisionMask() const { return collisionMask_; }
    void SetCollisionMask(std::uint16_t layers);

    // The physics engine never makes contacts between two bodies that are not dynamic. A
    // collider on such a body (tween-moved, no dynamic Rigidbody) that needs to know when other
    // non-dynamic colliders touch it sets this; it and the one it touched then get
    // OnCollisionEnter once per new touch, from the world's own overlap pass.
    bool reportsKinematicContacts() const { return reportsKinematicContacts_; }
    void SetReportsKinematicContacts(bool report) { reportsKinematicContacts_ = report; }

    // The Rigidbody whose body carries this collider: the one on the same object, from the
    // fixed step after both were added.
    Rigidbody* attachedRigidbody() const { return rigidbody_; }

    // Whether the shape exists in the world and takes part in contacts right now.
    bool isSimulated() const;

    void Awake() override;
    void OnDestroy() override;

  protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    void ShapeChanged();  // rebuilds the shape at the next fixed step

  private:
    friend class PhysicsWorld;

    ColliderShape shape_;
    bool trigger_ = false;
    Vector3 center_{};
    float restitution_ = 1.0f;
    float friction_ = 0.0f;
    int layer_ = 0;
    std::uint16_t collisionMask_ = kAllLayers;
    bool reportsKinematicContacts_ = false;

    // Kept by the physics world.
    PhysicsWorld* world_ = nullptr;
    std::size_t worldIndex_ = 0;
    std::uint64_t id_ = 0;     // registration order, the tie-breaker for every sorted list
    bool pending_ = false;     // waiting to be built at the next fixed step
    bool filterOpen_ = false;  // the fixture's filter currently lets contacts through
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;       // the following body, when no Rigidbody carries it
    Rigidbody* rigidbody_ = nullptr;  // the Rigidbody whose body carries it
    SettledFollow follow_;            // of the following body
};

// A rectangle of the given width (x) and height (y); z is kept for the look only.
class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    explicit BoxCollider(Vector3 size);

    Vector3 size() const { return size_; }
    // std::invalid_argument unless x and y are finite and at least kMinimumExtent.
    void SetSize(Vector3 size);

    static constexpr float kMinimumExtent = 0.01f;

  private:
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

class CircleCollider : public Collider {
  public:
    CircleCollider() : Collider(ColliderShape::Circle) {}
    explicit CircleCollider(float radius);

    float radius() const { return radius_; }
    // std::invalid_argument unless finite and at least kMinimumRadius.
    void SetRadius(float radius);

    static constexpr float kMinimumRadius = 0.005f;

  private:
    float radius_ = 0.5f;
};

}  // namespace platform
