// What the physics world's source files share: conversions to and from the engine, the
// collider filters and the step's bookkeeping. Private to the physics world; include it only
// from its own source files, which keep the engine out of every other header.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "platform/Log.h"
#include "platform/PhysicsWorld.h"

namespace platform {
namespace physics_detail {

inline constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

inline b2Vec2 ToB2(Vector3 v) {
    return {v.x, v.y};
}

inline Vector3 FromB2(b2Vec2 v) {
    return {v.x, v.y, 0.0f};
}

inline bool Finite(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

struct PlaneTransform {
    b2Vec2 position;
    float angle;  // radians
};

inline PlaneTransform TransformOf(const GameObject& object) {
    return {ToB2(object.position()), object.eulerAngles().z / kDegreesPerRadian};
}

inline bool Finite(const PlaneTransform& transform) {
    return Finite(transform.position) && std::isfinite(transform.angle);
}

inline void ReportNonFinite(const GameObject& object) {
    Log::Line("PhysicsWorld: \"" + object.name() +
              "\" has a non-finite position or rotation; its body stays where it was");
}

inline Collider* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

inline bool TakesPart(const GameObject& object) {
    return object.activeInHierarchy() && !object.isDestroying();
}

// For a caller that already knows whether the collider's object takes part.
inline bool TakesPart(const Collider& collider, bool objectTakesPart) {
    return collider.enabled() && !collider.isDestroying() && objectTakesPart;
}

inline bool TakesPart(const Collider& collider) {
    return TakesPart(collider, TakesPart(collider.gameObject()));
}

inline std::uint16_t LayerBit(int layer) {
    return static_cast<std::uint16_t>(1u << layer);
}

inline b2Filter FilterFor(const Collider& collider, bool open) {
    b2Filter filter;
    filter.categoryBits = LayerBit(collider.layer());
    // Triggers never make engine contacts: the world's overlap pass handles them.
    filter.maskBits = open && !collider.isTrigger() ? collider.collisionMask() : 0;
    filter.groupIndex = 0;
    return filter;
}

// A contact between shapes a and b; the normal points from a to b.
struct TouchRecord {
    Ref<Collider> a;
    Ref<Collider> b;
    int pointCount = 0;
    b2Vec2 normal{0.0f, 0.0f};
    b2Vec2 points[b2_maxManifoldPoints]{};
    float separations[b2_maxManifoldPoints]{};
};

inline void FillTouch(TouchRecord& record, const b2WorldManifold& manifold, int pointCount) {
    record.pointCount = std::min(pointCount, static_cast<int>(b2_maxManifoldPoints));
    record.normal = manifold.normal;
    for (int i = 0; i < record.pointCount; ++i) {
        record.points[i] = manifold.points[i];
        record.separations[i] = manifold.separations[i];
    }
}

struct PairKey {
    enum class Kind : std::uint8_t { Touch, Trigger } kind;
    std::uint64_t first;
    std::uint64_t second;
    auto operator<=>(const PairKey&) const = default;
};

// Found afresh at every step, most of them the same as the step before, so they hold plain
// pointers (the colliders stay while the pass runs); only the new ones, which are reported and
// may see colliders destroyed meanwhile, get the record's references.
struct Overlap {
    PairKey key;
    Collider* a = nullptr;  // for a trigger: the trigger, and b what entered it
    Collider* b = nullptr;
    TouchRecord record;  // the touch's points; its references are set once it is new
};

// The engine's overlap test depends on nothing but the two shapes and their transforms, and a
// trigger meets the same still shapes step after step (the walls running through the catcher).
// Its answer is kept from one pass to the next and given again while both transforms are the
// same to the bit. A shape's address can come back with another shape once the engine frees
// it, so every kept answer goes whenever a shape is destroyed.
class OverlapMemo {
  public:
    bool Overlapping(const b2Fixture& trigger, const b2Fixture& other) {
        const b2Transform& triggerAt = trigger.GetBody()->GetTransform();
        const b2Transform& otherAt = other.GetBody()->GetTransform();
        const Entry* kept = Find(trigger, other);
        const bool overlapping =
            kept != nullptr && kept->AskedAt(triggerAt, otherAt)
                ? kept->overlapping
                : b2TestOverlap(trigger.GetShape(), 0, other.GetShape(), 0, triggerAt, otherAt);
        current_.push_back({&trigger, &other, triggerAt, otherAt, overlapping});
        return overlapping;
    }

    // Only what this pass asked is kept for the next.
    void EndPass() {
        kept_.swap(current_);
        current_.clear();
        cursor_ = 0;
    }

    void Forget() {
        kept_.clear();
        current_.clear();
        cursor_ = 0;
    }

  private:
    struct Entry {
        const b2Fixture* trigger;
        const b2Fixture* other;
        b2Transform triggerAt;
        b2Transform otherAt;
        bool overlapping;

        bool AskedAt(const b2Transform& trigger, const b2Transform& other) const {
            return SameBits(triggerAt, trigger) && SameBits(otherAt, other);
        }
    };

    static bool SameBits(const b2Transform& a, const b2Transform& b) {
        return std::memcmp(&a, &b, sizeof(b2Transform)) == 0;
    }

    // The pass asks in nearly the same order every step, so the search starts after the last
    // answer found.
    const Entry* Find(const b2Fixture& trigger, const b2Fixture& other) {
        const std::size_t count = kept_.size();
        for (std::size_t looked = 0; looked < count; ++looked) {
            const std::size_t i = (cursor_ + looked) % count;
            if (kept_[i].trigger == &trigger && kept_[i].other == &other) {
                cursor_ = i + 1;
                return &kept_[i];
            }
        }
        return nullptr;
    }

    std::vector<Entry> kept_;     // the last pass's answers
    std::vector<Entry> current_;  // this pass's answers
    std::size_t cursor_ = 0;
};

class FixtureCollector final : public b2QueryCallback {
  public:
    explicit FixtureCollector(std::vector<b2Fixture*>& out) : out_(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        out_.push_back(fixture);
        return true;
    }

  private:
    std::vector<b2Fixture*>& out_;
};

}  // namespace physics_detail

// The engine's world and the step's bookkeeping. The contact listener only records: nothing
// may act on bodies inside the engine's step.
struct PhysicsWorld::Impl final : public b2ContactListener {
    explicit Impl(b2Vec2 gravity) : world(gravity) { world.SetContactListener(this); }

    void BeginContact(b2Contact* contact) override {
        const b2Fixture* fixtureA = contact->GetFixtureA();
        const b2Fixture* fixtureB = contact->GetFixtureB();
        const int pointCount = contact->GetManifold()->pointCount;
        if (fixtureA->IsSensor() || fixtureB->IsSensor() || pointCount == 0) {
            return;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        physics_detail::TouchRecord& record = contacts.emplace_back();
        record.a = physics_detail::ColliderOf(fixtureA);
        record.b = physics_detail::ColliderOf(fixtureB);
        physics_detail::FillTouch(record, manifold, pointCount);
    }

    b2World world;
    std::vector<physics_detail::TouchRecord> contacts;   // begun in the current step
    std::vector<physics_detail::Overlap> overlaps;       // found by the current overlap pass
    std::vector<physics_detail::PairKey> previousPairs;  // sorted
    std::vector<physics_detail::Overlap> entries;        // new overlaps to report
    std::vector<b2Fixture*> candidates;                  // overlap pass
    physics_detail::OverlapMemo triggerOverlaps;         // overlap pass
    mutable std::vector<b2Fixture*> queryCandidates;     // queries, which may run during reports

    // The fixtures whose boxes touch bounds, in a list reused by every query.
    std::vector<b2Fixture*>& QueryCandidates(const b2AABB& bounds) const {
        queryCandidates.clear();
        physics_detail::FixtureCollector collector(queryCandidates);
        world.QueryAABB(&collector, bounds);
        return queryCandidates;
    }
};

}  // namespace platform
