#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Collider.h"
#include "platform/PhysicsWorld.h"
#include "platform/PhysicsWorldInternals.h"

namespace platform {

static_assert(PhysicsWorld::kSweptContactDepth == 3.0f * b2_linearSlop,
              "the engine's time of impact stops three linear slops inside the contact distance");
static_assert(PhysicsWorld::kBoxSkin == b2_polygonRadius, "the engine's polygon skin");

using namespace physics_detail;
namespace {

// Half the side of the box a point query looks in.
constexpr float kPointQueryMargin = 1e-4f;

bool Accepts(const QueryFilter& filter, const Collider& collider) {
    return &collider != filter.ignore && (filter.includeTriggers || !collider.isTrigger()) &&
           (filter.layerMask & LayerBit(collider.layer())) != 0 && collider.isSimulated();
}

// The point of a shape's core (a polygon without its skin) nearest to a point, and how far.
b2DistanceOutput NearestOnShape(const b2Shape& shape, const b2Transform& placed, b2Vec2 point) {
    b2CircleShape dot;
    dot.m_radius = 0.0f;
    b2DistanceInput query;
    query.proxyA.Set(&shape, 0);
    query.proxyB.Set(&dot, 0);
    query.transformA = placed;
    query.transformB.Set(point, 0.0f);
    query.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &query);
    return output;
}

enum class CastStart { Clear, MovingIn, MovingOut, Inside };

// How a swept circle starts against a shape. The engine keeps a thin skin around polygons and
// its own shape cast finds nothing for a circle that starts within it, although the circle is
// only touching the face and about to move through it; such a start counts as a hit at once
// when the circle moves into the face. Only a circle whose centre starts inside the shape is
// ignored.
CastStart StartAgainst(const b2Shape& shape, const b2Transform& placed, b2Vec2 centre, float radius,
                       b2Vec2 heading) {
    const b2DistanceOutput nearest = NearestOnShape(shape, placed, centre);
    const float surface = shape.m_radius;  // the skin of a polygon, the radius of a circle
    if (nearest.distance <= surface) {
        return CastStart::Inside;
    }
    if (nearest.distance - surface - radius > b2_linearSlop) {
        return CastStart::Clear;
    }
    const b2Vec2 outward = (1.0f / nearest.distance) * (centre - nearest.pointA);
    return b2Dot(outward, heading) < 0.0f ? CastStart::MovingIn : CastStart::MovingOut;
}

// A box grown by a margin on every side.
b2AABB Grown(const b2AABB& box, float margin) {
    const b2Vec2 grow(margin, margin);
    return {box.lowerBound - grow, box.upperBound + grow};
}

b2AABB Everywhere() {
    const b2Vec2 far(b2_maxFloat, b2_maxFloat);
    return {-far, far};
}

// The engine's overlap test of two boxes (the one its tree answers queries with), for finite
// boxes, asked one side at a time so that most far boxes cost a single comparison.
bool Touch(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y &&
           a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x;
}

bool Contains(const b2AABB& box, b2Vec2 point) {
    return box.lowerBound.x <= point.x && point.x <= box.upperBound.x &&
           box.lowerBound.y <= point.y && point.y <= box.upperBound.y;
}

struct NearestTouch;

// One circle swept along a path, tried against one candidate fixture at a time.
struct Sweep {
    // Beyond these margins around a shape's own box (its core grown by its radius: a polygon's
    // skin, a circle's radius) a sweep provably finds nothing, so the engine's distance and
    // shape cast need not run for it. The engine's shape cast stops where the circle's centre
    // comes within the circle's radius + the larger of the shape's radius and the skin of the
    // shape's core, give or take half a linear slop; a start touches within one slop of the
    // surface. What is added on top covers the rounding of the boxes, a hundred times over.
    static float PathReach(float radius, const b2Shape& shape) {
        return radius + std::max(0.0f, b2_polygonRadius - shape.m_radius) + 0.5f * b2_linearSlop +
               kBoxRounding;
    }
    static float TouchReach(float radius) { return radius + b2_linearSlop + kBoxRounding; }

    // Not valid for a non-finite start, a direction of no length, a distance that is not
    // positive or a radius that is negative, nor for anything not finite: such casts miss.
    Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance);
    // The engine's input points into the sweep's own circle.
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    // A candidate's boxes grown by PathReach and TouchReach.
    struct Reach {
        b2AABB path;
        b2AABB touch;
    };
    static Reach ReachOf(const b2Fixture& fixture, float radius) {
        b2AABB box;
        fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), 0);
        return {Grown(box, PathReach(radius, *fixture.GetShape())), Grown(box, TouchReach(radius))};
    }

    void Against(const b2Fixture& fixture, Collider& collider, std::uint64_t order,
                 const Reach& reach, NearestTouch& nearest);

    static constexpr float kBoxRounding = 1e-4f;

    b2Vec2 start;
    b2Vec2 heading;  // unit length
    float radius;
    float maxDistance;
    bool valid = false;
    b2Vec2 translation{};
    b2AABB path{};    // the box of the centre's path
    b2AABB bounds{};  // what the engine's tree is asked for

  private:
    // Most sweeps meet no shape near enough to need the engine's shape cast; they skip
    // setting it up.
    b2ShapeCastInput& CastInput();

    bool inputReady = false;
    b2CircleShape circle;
    b2ShapeCastInput input{};
};

// The first touch found so far; between equal distances the collider added first.
struct NearestTouch {
    void Offer(const b2Fixture& fixture, Collider& collider, std::uint64_t order, float distance) {
        if (nearest == nullptr || distance < result.distance ||
            (distance == result.distance && order < nearestOrder)) {
            nearest = &fixture;
            nearestOrder = order;
            result.hit = true;
            result.collider = &collider;
            result.distance = distance;
        }
    }

    RaycastResult Finish(const Sweep& sweep) const;

    const b2Fixture* nearest = nullptr;
    std::uint64_t nearestOrder = 0;
    RaycastResult result;
};

Sweep::Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance)
    : start(ToB2(origin)), heading(ToB2(direction)), radius(radius), maxDistance(maxDistance) {
    const float length = heading.Normalize();
    valid = Finite(start) && length > b2_epsilon && std::isfinite(length) && maxDistance > 0.0f &&
            std::isfinite(maxDistance) && radius >= 0.0f && std::isfinite(radius);
    if (!valid) {
        return;
    }
    translation = maxDistance * heading;
    const b2Vec2 end = start + translation;
    path = {b2Min(start, end), b2Max(start, end)};
    bounds = Grown(path, radius + b2_linearSlop);
}

b2ShapeCastInput& Sweep::CastInput() {
    if (!inputReady) {
        // The engine's shape cast stops one skin short of where its contacts begin (the skin
        // around polygons, and the same margin between circles); swept that much wider, the
        // cast stops where a ball moving along it would first touch.
        circle.m_radius = radius + b2_polygonRadius;
        input.proxyB.Set(&circle, 0);
        input.transformB.Set(start, 0.0f);
        input.translationB = translation;
        inputReady = true;
    }
    return input;
}

void Sweep::Against(const b2Fixture& fixture, Collider& collider, std::uint64_t order,
                    const Reach& reach, NearestTouch& nearest) {
    if (!Touch(reach.path, path)) {
        return;
    }
    const b2Shape& shape = *fixture.GetShape();
    const b2Transform& placed = fixture.GetBody()->GetTransform();
    const CastStart begins = Contains(reach.touch, start)
                                 ? StartAgainst(shape, placed, start, radius, heading)
                                 : CastStart::Clear;
    if (begins == CastStart::Inside || begins == CastStart::MovingOut) {
        return;
    }
    float distance = 0.0f;  // touching and moving in: hit where it stands
    if (begins == CastStart::Clear) {
        b2ShapeCastInput& cast = CastInput();
        cast.proxyA.Set(&shape, 0);
        cast.transformA = placed;
        b2ShapeCastOutput output;
        if (!b2ShapeCast(&output, &cast)) {
            return;
        }
        distance = output.lambda * maxDistance;
    }
    nearest.Offer(fixture, collider, order, distance);
}

// The surface point and normal from the closest points between the shape and the circle's
// centre where the cast stopped.
RaycastResult NearestTouch::Finish(const Sweep& sweep) const {
    if (nearest == nullptr) {
        return {};
    }
    RaycastResult touch = result;
    const b2Vec2 stop = sweep.start + touch.distance * sweep.heading;
    const b2Shape* shape = nearest->GetShape();
    const b2DistanceOutput output =
        NearestOnShape(*shape, nearest->GetBody()->GetTransform(), stop);
    b2Vec2 normal = stop - output.pointA;
    if (normal.Normalize() <= b2_epsilon) {
        normal = -sweep.heading;
    }
    const float skin = shape->GetType() == b2Shape::e_circle ? shape->m_radius : 0.0f;
    touch.point = FromB2(output.pointA + skin * normal);
    touch.normal = FromB2(normal);
    return touch;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Queries

RaycastResult PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                    const QueryFilter& filter) const {
    RaycastResult result;
    const b2Vec2 start = ToB2(origin);
    b2Vec2 heading = ToB2(direction);
    const float length = heading.Normalize();
    if (!Finite(start) || !(length > b2_epsilon) || !std::isfinite(length) ||
        !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) {
        return result;
    }

    class Nearest final : public b2RayCastCallback {
      public:
        explicit Nearest(const QueryFilter& filter) : filter_(filter) {}
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider* collider = ColliderOf(fixture);
            if (!Accepts(filter_, *collider)) {
                return -1.0f;  // look through it
            }
            if (hit == nullptr || fraction < this->fraction ||
                (fraction == this->fraction && collider->id_ < hit->id_)) {
                hit = collider;
                this->point = point;
                this->normal = normal;
                this->fraction = fraction;
            }
            return fraction;
        }
        Collider* hit = nullptr;
        b2Vec2 point{};
        b2Vec2 normal{};
        float fraction = 1.0f;

      private:
        const QueryFilter& filter_;
    };

    Nearest nearest(filter);
    impl_->world.RayCast(&nearest, start, start + maxDistance * heading);
    if (nearest.hit != nullptr) {
        result.hit = true;
        result.collider = nearest.hit;
        result.point = FromB2(nearest.point);
        result.normal = FromB2(nearest.normal);
        result.distance = nearest.fraction * maxDistance;
    }
    return result;
}

RaycastResult PhysicsWorld::CircleCast(Vector3 origin, float radius, Vector3 direction,
                                       float maxDistance, const QueryFilter& filter) const {
    Sweep sweep(origin, radius, direction, maxDistance);
    if (!sweep.valid) {
        return {};
    }
    NearestTouch nearest;
    for (const b2Fixture* fixture : impl_->QueryCandidates(sweep.bounds)) {
        Collider* collider = ColliderOf(fixture);
        if (!Accepts(filter, *collider)) {
            continue;
        }
        sweep.Against(*fixture, *collider, AddedOrder(*collider), Sweep::ReachOf(*fixture, radius),
                      nearest);
    }
    return nearest.Finish(sweep);
}

// The engine's tree answers with the fixtures whose fattened boxes touch the query's box; the
// caster keeps those boxes, so that it looks at the very fixtures CircleCast would.
struct CircleCaster::Target {
    const b2Fixture* fixture;
    Collider* collider;
    std::uint64_t order;
    b2AABB treeBox;
    Sweep::Reach reach;
};

CircleCaster::CircleCaster(const PhysicsWorld& world, float radius, const QueryFilter& filter)
    : radius_(radius) {
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        return;  // every cast misses, as CircleCast's do
    }
    const b2BroadPhase& tree = world.impl_->world.GetContactManager().m_broadPhase;
    struct Gather {
        bool QueryCallback(int32 proxyId) {
            const auto* proxy = static_cast<const b2FixtureProxy*>(tree.GetUserData(proxyId));
            const b2Fixture* fixture = proxy->fixture;
            Collider* collider = ColliderOf(fixture);
            if (Accepts(filter, *collider)) {
                targets.push_back({fixture, collider, PhysicsWorld::AddedOrder(*collider),
                                   tree.GetFatAABB(proxyId), Sweep::ReachOf(*fixture, radius)});
            }
            return true;
        }
        const b2BroadPhase& tree;
        const QueryFilter& filter;
        float radius;
        std::vector<Target>& targets;
    };
    Gather gather{tree, filter, radius, targets_};
    tree.Query(&gather, Everywhere());
}

CircleCaster::~CircleCaster() = default;

RaycastResult CircleCaster::Cast(Vector3 origin, Vector3 direction, float maxDistance) const {
    Sweep sweep(origin, radius_, direction, maxDistance);
    if (!sweep.valid) {
        return {};
    }
    NearestTouch nearest;
    for (const Target& target : targets_) {
        if (Touch(target.treeBox, sweep.bounds)) {
            sweep.Against(*target.fixture, *target.collider, target.order, target.reach, nearest);
        }
    }
    if (nearest.nearest == nullptr) {
        return {};  // most of a volley's casts touch nothing
    }
    return nearest.Finish(sweep);
}

Collider* PhysicsWorld::OverlapPoint(Vector3 point, const QueryFilter& filter) const {
    const b2Vec2 at = ToB2(point);
    if (!Finite(at)) {
        return nullptr;
    }
    const b2Vec2 margin(kPointQueryMargin, kPointQueryMargin);
    b2AABB bounds;
    bounds.lowerBound = at - margin;
    bounds.upperBound = at + margin;
    const std::vector<b2Fixture*>& candidates = impl_->QueryCandidates(bounds);
    Collider* found = nullptr;
    for (const b2Fixture* fixture : candidates) {
        Collider* collider = ColliderOf(fixture);
        if (Accepts(filter, *collider) && fixture->TestPoint(at) &&
            (found == nullptr || collider->id_ < found->id_)) {
            found = collider;
        }
    }
    return found;
}

void PhysicsWorld::OverlapCircle(Vector3 center, float radius, std::vector<Collider*>& out,
                                 const QueryFilter& filter) const {
    out.clear();
    const b2Vec2 at = ToB2(center);
    if (!Finite(at) || !(radius >= 0.0f) || !std::isfinite(radius)) {
        return;
    }
    const b2Vec2 margin(radius, radius);
    b2AABB bounds;
    bounds.lowerBound = at - margin;
    bounds.upperBound = at + margin;
    const std::vector<b2Fixture*>& candidates = impl_->QueryCandidates(bounds);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform placed;
    placed.Set(at, 0.0f);
    for (const b2Fixture* fixture : candidates) {
        Collider* collider = ColliderOf(fixture);
        if (Accepts(filter, *collider) &&
            b2TestOverlap(fixture->GetShape(), 0, &circle, 0, fixture->GetBody()->GetTransform(),
                          placed)) {
            out.push_back(collider);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
}

}  // namespace platform
