/*
 * Keeps a collider's settings and passes changes on to the physics world it is registered with.
 * Awake registers it, and OnDestroy or the destructor takes it out. Setters check their input
 * before storing it, then ask for the smallest update that will do: a rebuild for shape or trigger
 * changes, or new material or filter values. While world_ is null they only store the value.
 */
#include "platform/Collider.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"

namespace platform {
namespace {

void RequireNonNegative(float value, const char* what) {
    // The finite test also catches NaN, which would pass the comparison. Zero is allowed.
    if (!std::isfinite(value) || value < 0.0f) {
        throw std::invalid_argument(std::string("Collider: ") + what +
                                    " must be finite and not negative, got " +
                                    std::to_string(value));
    }
}

}  // namespace

Collider::~Collider() {
    // Covers a collider that is destroyed while still registered, so the world is not left
    // pointing at freed memory.
    if (world_ != nullptr) {
        world_->Unregister(*this);
    }
}

void Collider::Awake() {
    // Without a world in the scene the collider stays unregistered and world_ is not touched here.
    if (PhysicsWorld* world = PhysicsWorld::Find(scene())) {
        world->Register(*this);
    }
}

void Collider::OnDestroy() {
    if (world_ != nullptr) {
        world_->Unregister(*this);
    }
}

bool Collider::isSimulated() const {
    // Needs a fixture as well as the enabled flag; the owning object must also be active and not
    // on its way out.
    if (fixture_ == nullptr || !enabled() || isDestroying()) {
        return false;
    }
    const GameObject& object = gameObject();
    return object.activeInHierarchy() && !object.isDestroying();
}

void Collider::SetTrigger(bool trigger) {
    if (trigger != trigger_) {
        trigger_ = trigger;
        ShapeChanged();
    }
}

void Collider::SetCenter(Vector3 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        throw std::invalid_argument("Collider: the centre offset must be finite");
    }
    // Only x and y count: z is stored unchecked and never causes a rebuild.
    const bool changed = offset.x != center_.x || offset.y != center_.y;
    center_ = offset;
    if (changed) {
        ShapeChanged();
    }
}

void Collider::SetRestitution(float restitution) {
    // Checked before the assignment, so a rejected value leaves the old one in force.
    RequireNonNegative(restitution, "restitution");
    restitution_ = restitution;
    if (world_ != nullptr) {
        world_->ApplyMaterial(*this);
    }
}

void Collider::SetFriction(float friction) {
    RequireNonNegative(friction, "friction");
    friction_ = friction;
    if (world_ != nullptr) {
        world_->ApplyMaterial(*this);
    }
}

void Collider::SetLayer(int layer) {
    // Sixteen layers match the 16 bits of the collision mask.
    if (layer < 0 || layer >= kLayerCount) {
        throw std::invalid_argument("Collider: layer must be 0 to 15, got " +
                                    std::to_string(layer));
    }
    layer_ = layer;
    if (world_ != nullptr) {
        world_->ApplyFilter(*this);
    }
}

void Collider::SetCollisionMask(std::uint16_t layers) {
    collisionMask_ = layers;
    if (world_ != nullptr) {
        world_->ApplyFilter(*this);
    }
}

void Collider::ShapeChanged() {
    if (world_ != nullptr) {
        world_->Rebuild(*this);
    }
}

BoxCollider::BoxCollider(Vector3 size) : Collider(ColliderShape::Box) {
    // Goes through the setter so that a bad size throws from the constructor too; no world is
    // attached yet, so nothing is rebuilt.
    SetSize(size);
}

void BoxCollider::SetSize(Vector3 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !(size.x >= kMinimumExtent) ||
        !(size.y >= kMinimumExtent)) {
        throw std::invalid_argument("BoxCollider: width and height must be finite and at least " +
                                    std::to_string(kMinimumExtent) + ", got " +
                                    std::to_string(size.x) + " x " + std::to_string(size.y));
    }
    // Setting the same width and height again skips the rebuild, even if z differs.
    const bool changed = size.x != size_.x || size.y != size_.y;
    size_ = size;
    if (changed) {
        ShapeChanged();
    }
}

CircleCollider::CircleCollider(float radius) : Collider(ColliderShape::Circle) {
    SetRadius(radius);
}

void CircleCollider::SetRadius(float radius) {
    // Zero, negative and NaN radii all throw, and the previous radius is kept.
    if (!std::isfinite(radius) || !(radius >= kMinimumRadius)) {
        throw std::invalid_argument("CircleCollider: radius must be finite and at least " +
                                    std::to_string(kMinimumRadius) + ", got " +
                                    std::to_string(radius));
    }
    const bool changed = radius != radius_;
    radius_ = radius;
    if (changed) {
        ShapeChanged();
    }
}

}  // namespace platform
