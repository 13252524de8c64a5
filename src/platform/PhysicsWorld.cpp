#include "platform/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsFollow.h"
#include "platform/PhysicsProfiling.h"
#include "platform/PhysicsWorldInternals.h"
#include "platform/Rigidbody.h"

namespace platform {
using namespace physics_detail;
namespace {

// A following body that would have to cover more than this in one step (50 units a second) was
// placed, not moved: it jumps there instead of sweeping everything in between aside. Well below
// the engine's own cap of 2 units a step, above which it would not arrive.
constexpr float kPlacedDistance = 1.0f;
constexpr float kPlacedAngle = 0.5f;
// Closer than this a following body has arrived; a zero velocity lets it fall asleep.
constexpr float kArrivedDistance = 1e-5f;
constexpr float kArrivedAngle = 1e-5f;

// Holds one entry per living world, added by the constructor and erased by the destructor.
std::vector<std::pair<const Scene*, PhysicsWorld*>>& Registry() {
    static std::vector<std::pair<const Scene*, PhysicsWorld*>> worlds;
    return worlds;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene, Vector3 gravity)
    : scene_(scene), gravity_(gravity), impl_(std::make_unique<Impl>(ToB2(gravity))) {
    // Checked before anything is registered: the destructor does not run when a constructor
    // throws, so an entry would stay behind.
    if (Find(scene) != nullptr) {
        throw std::logic_error("PhysicsWorld: the scene already has a physics world");
    }
    Registry().emplace_back(&scene, this);
    scene.AddSystem(*this);
    AdoptExisting();
    KeepPhysicsTimersSilent();
}

PhysicsWorld::~PhysicsWorld() {
    scene_.RemoveSystem(*this);
    auto& worlds = Registry();
    std::erase_if(worlds, [this](const auto& entry) { return entry.second == this; });
    // The engine's world takes every body with it; nothing may point into it afterwards.
    for (Collider* collider : colliders_) {
        collider->world_ = nullptr;
        collider->pending_ = false;
        collider->fixture_ = nullptr;
        collider->ownBody_ = nullptr;
        collider->rigidbody_ = nullptr;
    }
    for (Rigidbody* body : rigidbodies_) {
        body->world_ = nullptr;
        body->pending_ = false;
        body->body_ = nullptr;
        body->colliders_.clear();
    }
}

PhysicsWorld* PhysicsWorld::Find(const Scene& scene) {
    for (const auto& [owner, world] : Registry()) {
        if (owner == &scene) {
            return world;
        }
    }
    return nullptr;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    gravity_ = gravity;
    impl_->world.SetGravity(ToB2(gravity));
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(impl_->world.GetBodyCount());
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AdoptExisting() {
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    for (GameObject* root : scene_.RootObjects()) {
        root->GetComponentsInChildren(bodies, true);
        root->GetComponentsInChildren(colliders, true);
    }
    for (Rigidbody* body : bodies) {
        Register(*body);
    }
    for (Collider* collider : colliders) {
        Register(*collider);
    }
}

// Removes a member in constant time by moving the last entry into its gap, so the registered list
// does not keep its order. Taking B out of A, B, C, D moves D to index 1 and sets its worldIndex_
// to 1. The member must be in the list, since its worldIndex_ is used unchecked.
template <class Member>
void PhysicsWorld::Unlist(Member& member, std::vector<Member*>& registered,
                          std::vector<Member*>& pending) {
    if (member.pending_) {
        std::erase(pending, &member);
        member.pending_ = false;
    }
    Member* last = registered.back();
    registered[member.worldIndex_] = last;
    last->worldIndex_ = member.worldIndex_;
    registered.pop_back();
    member.world_ = nullptr;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.world_ != nullptr) {
        return;
    }
    collider.world_ = this;
    // Ids rise in order of registration and do not change when Unlist reorders the list; queries
    // use them to break ties.
    collider.id_ = nextColliderId_++;
    collider.worldIndex_ = colliders_.size();
    colliders_.push_back(&collider);
    Requeue(collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.world_ != this) {
        return;
    }
    DetachShape(collider);
    Unlist(collider, colliders_, pendingColliders_);
}

// True once a Rigidbody that is not kinematic is registered; with none, or with kinematic ones
// alone, false.
bool PhysicsWorld::KeepsFixedStepRemainder() const {
    return std::any_of(rigidbodies_.begin(), rigidbodies_.end(),
                       [](const Rigidbody* body) { return !body->kinematic_; });
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.world_ != nullptr) {
        return;
    }
    body.world_ = this;
    body.worldIndex_ = rigidbodies_.size();
    rigidbodies_.push_back(&body);
    body.pending_ = true;
    pendingRigidbodies_.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.world_ != this) {
        return;
    }
    if (body.body_ != nullptr) {
        // Its shapes go with it; colliders that stay get a following body of their own.
        for (Collider* collider : body.colliders_) {
            collider->fixture_ = nullptr;
            collider->rigidbody_ = nullptr;
            Requeue(*collider);
        }
        body.colliders_.clear();
        impl_->world.DestroyBody(body.body_);
        impl_->triggerOverlaps.Forget();
        body.body_ = nullptr;
    }
    Unlist(body, rigidbodies_, pendingRigidbodies_);
}

void PhysicsWorld::Requeue(Collider& collider) {
    if (!collider.pending_) {
        collider.pending_ = true;
        pendingColliders_.push_back(&collider);
    }
}

void PhysicsWorld::Rebuild(Collider& collider) {
    // The old shape stays until the next step, so reports still due in this one are not lost.
    if (collider.world_ == this) {
        Requeue(collider);
    }
}

// ---------------------------------------------------------------------------------------------
// The step

namespace {

void SetEnabled(b2Body& body, bool enabled) {
    if (body.IsEnabled() != enabled) {
        body.SetEnabled(enabled);
    }
}

// Box2D wakes a body that is given a nonzero velocity, so an unchanged one is not set again.
void SetVelocities(b2Body& body, b2Vec2 velocity, float spin) {
    if (velocity != body.GetLinearVelocity()) {
        body.SetLinearVelocity(velocity);
    }
    if (spin != body.GetAngularVelocity()) {
        body.SetAngularVelocity(spin);
    }
}

void Settle(SettledFollow& mark, const b2Body& body, std::uint64_t clockReading) {
    mark = {true, clockReading, body.GetPosition().x, body.GetPosition().y, body.GetAngle()};
}

// A body that settled (still, at its object's transform, or kept where it was for a transform
// that is not finite) would settle the same way again, without a change, as long as neither it
// nor its object's world transform moved since.
bool StillSettled(const b2Body& body, const GameObject& object, const SettledFollow& mark) {
    return mark.settled && body.GetPosition().x == mark.x && body.GetPosition().y == mark.y &&
           body.GetAngle() == mark.angle && body.GetLinearVelocity() == b2Vec2_zero &&
           body.GetAngularVelocity() == 0.0f && object.TransformUnchangedSince(mark.clockReading);
}

// Kinematic bodies reach their object's transform by the end of the step. Where a dynamic body
// is near (the body has engine contacts), they move there with a velocity, so what they hit on
// the way is pushed as by a moving wall; with nothing near they are simply put there, which
// spares the engine solving them as moving bodies.
void Follow(b2Body& body, const GameObject& object, float step, SettledFollow& mark) {
    if (StillSettled(body, object, mark)) {
        return;
    }
    const std::uint64_t clockReading = GameObject::TransformClock();
    const PlaneTransform target = TransformOf(object);
    if (!Finite(target)) {
        SetVelocities(body, b2Vec2_zero, 0.0f);
        Settle(mark, body, clockReading);
        return;
    }
    const b2Vec2 offset = target.position - body.GetPosition();
    const float turn = target.angle - body.GetAngle();
    const float distance = offset.Length();
    if (distance <= kArrivedDistance && std::abs(turn) <= kArrivedAngle) {
        SetVelocities(body, b2Vec2_zero, 0.0f);
        Settle(mark, body, clockReading);
        return;
    }
    const bool placed = distance > kPlacedDistance || std::abs(turn) > kPlacedAngle;
    if (placed || body.GetContactList() == nullptr) {
        body.SetTransform(target.position, target.angle);
        SetVelocities(body, b2Vec2_zero, 0.0f);
        Settle(mark, body, clockReading);  // put exactly there, so it has arrived
        return;
    }
    SetVelocities(body, (1.0f / step) * offset, turn / step);
    mark.settled = false;
}

}  // namespace

void PhysicsWorld::OnFixedStep(Scene& /*scene*/, float step) {
    // Written this way round to reject NaN as well as zero and negative steps; Follow divides by
    // the step.
    if (!(step > 0.0f)) {
        return;
    }
    BuildPending();
    PrepareBodies(step);
    // Emptied right before the step, so that nothing gathered earlier is dispatched with this
    // step's contacts.
    impl_->contacts.clear();
    impl_->world.Step(step, kVelocityIterations, kPositionIterations);
    // Objects get their new poses and velocities before contacts are dispatched.
    WriteBack(step);
    DispatchContacts();
    FindOverlaps();
    DispatchOverlaps();
}

void PhysicsWorld::PrepareBodies(float step) {
    for (Rigidbody* body : rigidbodies_) {
        b2Body* engineBody = body->body_;
        if (engineBody == nullptr) {
            continue;
        }
        GameObject& object = body->gameObject();
        SetEnabled(*engineBody, TakesPart(object));
        if (!engineBody->IsEnabled()) {
            continue;
        }
        if (body->kinematic_) {
            Follow(*engineBody, object, step, body->follow_);
            continue;
        }
        const Vector3 position = object.localPosition();
        const Vector3 euler = object.localEulerAngles();
        if (position.x != body->writtenPosition_.x || position.y != body->writtenPosition_.y ||
            euler.z != body->writtenEuler_.z) {
            const PlaneTransform placed = TransformOf(object);
            if (Finite(placed)) {
                engineBody->SetTransform(placed.position, placed.angle);
            } else {
                ReportNonFinite(object);
            }
            body->writtenPosition_ = position;
            body->writtenEuler_ = euler;
        }
        if (body->velocityChanged_) {
            engineBody->SetLinearVelocity(ToB2(body->velocity_));
            engineBody->SetAngularVelocity(body->angularVelocity_.z);
            body->velocityChanged_ = false;
        }
    }
    for (Collider* collider : colliders_) {
        if (collider->fixture_ == nullptr) {
            continue;
        }
        const GameObject& object = collider->gameObject();
        const bool objectTakesPart = TakesPart(object);
        if (b2Body* own = collider->ownBody_; own != nullptr) {
            SetEnabled(*own, objectTakesPart);
            if (own->IsEnabled()) {
                Follow(*own, object, step, collider->follow_);
            }
        }
        if (TakesPart(*collider, objectTakesPart) != collider->filterOpen_) {
            ApplyFilter(*collider);
        }
    }
}

void PhysicsWorld::WriteBack(float step) {
    for (Rigidbody* body : rigidbodies_) {
        const b2Body* engineBody = body->body_;
        if (engineBody == nullptr || !engineBody->IsEnabled()) {
            continue;
        }
        // Kinematic bodies report their velocity too, which is the one Follow gave them; their
        // pose stays the object's.
        const b2Vec2 velocity = engineBody->GetLinearVelocity();
        body->velocity_.x = velocity.x;
        body->velocity_.y = velocity.y;
        body->angularVelocity_.z = engineBody->GetAngularVelocity();
        if (body->kinematic_) {
            continue;
        }
        GameObject& object = body->gameObject();
        const b2Vec2 position = engineBody->GetPosition();
        object.SetPosition({position.x, position.y, object.position().z});
        Vector3 euler = object.eulerAngles();
        if (engineBody->IsAwake()) {  // a body at rest stops spinning for the eye too
            // The engine has no spin about x and y, so it is added up here: 2 radians a second
            // over 0.02 seconds is 0.04 radians, about 2.3 degrees.
            euler.x += body->angularVelocity_.x * step * kDegreesPerRadian;
            euler.y += body->angularVelocity_.y * step * kDegreesPerRadian;
        }
        euler.z = engineBody->GetAngle() * kDegreesPerRadian;
        object.SetEulerAngles(euler);
        // Read back from the object instead of taken from the values above: conversion to local
        // space may round, and PrepareBodies would take the difference for a move.
        body->writtenPosition_ = object.localPosition();
        body->writtenEuler_ = object.localEulerAngles();
    }
}

}  // namespace platform
