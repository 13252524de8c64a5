#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Collider.h"
#include "platform/Scene.h"
#include "platform/Vector3.h"

namespace platform {

class Rigidbody;

// What a query looks at.
struct QueryFilter {
    std::uint16_t layerMask = Collider::kAllLayers;  // layers that count
    bool includeTriggers = false;
    const Collider* ignore = nullptr;  // typically the caster's own collider
};

struct RaycastResult {
    bool hit = false;
    Vector3 point;          // where the cast first touches the collider's surface
    Vector3 normal;         // the surface's normal there, unit length
    float distance = 0.0f;  // how far the cast travelled from its origin
    Collider* collider = nullptr;

    explicit operator bool() const { return hit; }
};

// The scene's 2D physics (Box2D) in the play field's plane.
//
// One fixed step (OnFixedStep, 0.02 s of game time, called by the scene):
//   1. bodies and shapes are built for Rigidbodies and Colliders added since the last step;
//   2. bodies take over what code changed since the last step: the transforms of kinematic and
//      collider-only bodies (they move there within the step, so balls are pushed, not
//      tunnelled), the transforms of dynamic bodies that code set, velocities that code set,
//      colliders and objects switched on or off;
//   3. the world advances;
//   4. dynamic bodies write their position and z rotation back to their objects;
//   5. contacts that began in the step are reported as OnCollisionEnter to every component of
//      both objects, contact by contact in the order the engine found them;
//   6. trigger entries are found by the world's own overlap pass (so tween-moved colliders
//      entering a trigger count too) and reported as OnTriggerEnter to every component of the
//      trigger's object (with the entering collider) and of the entering object (with the
//      trigger); touches between non-dynamic colliders that asked for them come here too.
// A report is skipped when one of its colliders was switched off, or one of its objects
// destroyed, by an earlier report. Bodies are only ever created or destroyed outside the
// engine's step; a component's body goes when the component does (OnDestroy).
//
// Components find the world of their scene (PhysicsWorld::Find) when they are added; the world
// also adopts those that existed before it. It must be destroyed before its scene.
class PhysicsWorld : public SceneSystem {
  public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
    // A fast ball (a bullet) that sweeps past a collider between two steps is stopped by the
    // engine only once its path comes this much inside the distance at which contacts begin;
    // at the end of a step, any overlap makes a contact. Three of the engine's linear slops.
    static constexpr float kSweptContactDepth = 0.015f;
    // The engine wraps every box in a skin this thick: a box collider meets balls this much
    // outside the size it was given.
    static constexpr float kBoxSkin = 0.01f;

    // Registers itself with the scene (AddSystem); std::logic_error if the scene already has one.
    explicit PhysicsWorld(Scene& scene, Vector3 gravity = kDefaultGravity);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Find(const Scene& scene);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);  // z is ignored

    void OnFixedStep(Scene& scene, float step) override;
    // Only while it holds a dynamic body: colliders alone and kinematic bodies just follow
    // their objects, so the steps of an idle field need no common rhythm.
    bool KeepsFixedStepRemainder() const override;

    // Queries see the colliders as the last fixed step left them; colliders added since are not
    // there yet. Casts ignore colliders they start inside (a circle cast: whose centre starts
    // inside) and those they start touching and move away from.
    RaycastResult Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                          const QueryFilter& filter = {}) const;
    // A circle of the given radius swept from origin along direction: the first collider it
    // touches. The aiming guide uses it to show where a ball would first hit.
    RaycastResult CircleCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                             const QueryFilter& filter = {}) const;
    Collider* OverlapPoint(Vector3 point, const QueryFilter& filter = {}) const;
    // Every collider overlapping the circle, in the order they were added; out is cleared first.
    void OverlapCircle(Vector3 center, float radius, std::vector<Collider*>& out,
                       const QueryFilter& filter = {}) const;

    std::size_t bodyCount() const;  // bodies in the engine, for tests and diagnostics

    // Used by Collider and Rigidbody.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Rebuild(Collider& collider);  // shape settings changed
    void ApplyMaterial(Collider& collider);
    void ApplyFilter(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void ApplySettings(Rigidbody& body);  // type, mass, damping, gravity scale, bullet

  private:
    friend class CircleCaster;
    struct Impl;

    // The order colliders were added in: between equal answers, a query gives the earliest.
    static std::uint64_t AddedOrder(const Collider& collider) { return collider.id_; }

    void AdoptExisting();
    void BuildPending();
    void BuildBody(Rigidbody& body);
    void BuildShape(Collider& collider);
    void DetachShape(Collider& collider);
    void Requeue(Collider& collider);
    // Off the pending list if it waits there, and off the registered list by moving the last
    // entry into its place, which keeps removal constant-time and every worldIndex_ true.
    template <class Member>
    static void Unlist(Member& member, std::vector<Member*>& registered,
                       std::vector<Member*>& pending);
    void ApplyMass(Rigidbody& body);
    void PrepareBodies(float step);
    void WriteBack(float step);
    void DispatchContacts();
    void FindOverlaps();
    void DispatchOverlaps();

    Scene& scene_;
    Vector3 gravity_;
    std::unique_ptr<Impl> impl_;
    std::vector<Collider*> colliders_;     // registered, swap-removed
    std::vector<Rigidbody*> rigidbodies_;  // registered, swap-removed
    std::vector<Collider*> pendingColliders_;
    std::vector<Rigidbody*> pendingRigidbodies_;
    std::uint64_t nextColliderId_ = 1;
};

// Many circle casts of one radius against the world as it stands, for a caller that sweeps many
// short paths in a row (the bot's aim follows a few thousand per volley): the colliders the
// filter accepts are gathered once with their boxes, so a cast looks closer only at those near
// its path and skips the engine's tree. Each cast gives what CircleCast gives. It holds the
// engine's shapes and the colliders' state as they were when it was made, so it lives only
// while nothing in the world changes: no step, no collider added, removed, moved or switched.
class CircleCaster {
  public:
    CircleCaster(const PhysicsWorld& world, float radius, const QueryFilter& filter = {});
    ~CircleCaster();
    CircleCaster(const CircleCaster&) = delete;
    CircleCaster& operator=(const CircleCaster&) = delete;

    RaycastResult Cast(Vector3 origin, Vector3 direction, float maxDistance) const;

  private:
    struct Target;

    float radius_;
    std::vector<Target> targets_;
};

}  // namespace platform
