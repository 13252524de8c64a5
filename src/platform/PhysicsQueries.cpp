#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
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
    RaycastResult result;
    const b2Vec2 start = ToB2(origin);
    b2Vec2 heading = ToB2(direction);
    const float length = heading.Normalize();
    if (!Finite(start) || !(length > b2_epsilon) || !std::isfinite(length) ||
        !(maxDistance > 0.0f) || !std::isfinite(maxDistance) || !(radius >= 0.0f) ||
        !std::isfinite(radius)) {
        return result;
    }
    const b2Vec2 translation = maxDistance * heading;
    const b2Vec2 margin(radius + b2_linearSlop, radius + b2_linearSlop);
    b2AABB bounds;
    bounds.lowerBound = b2Min(start, start + translation) - margin;
    bounds.upperBound = b2Max(start, start + translation) + margin;
    const std::vector<b2Fixture*>& candidates = impl_->QueryCandidates(bounds);

    // The engine's shape cast stops one skin short of where its contacts begin (the skin around
    // polygons, and the same margin between circles); swept that much wider, the cast stops
    // where a ball moving along it would first touch.
    b2CircleShape circle;
    circle.m_radius = radius + b2_polygonRadius;
    b2ShapeCastInput input;
    input.proxyB.Set(&circle, 0);
    input.transformB.Set(start, 0.0f);
    input.translationB = translation;
    const b2Fixture* nearest = nullptr;
    for (const b2Fixture* fixture : candidates) {
        Collider* collider = ColliderOf(fixture);
        if (!Accepts(filter, *collider)) {
            continue;
        }
        const b2Transform& placed = fixture->GetBody()->GetTransform();
        const CastStart begins = StartAgainst(*fixture->GetShape(), placed, start, radius, heading);
        if (begins == CastStart::Inside || begins == CastStart::MovingOut) {
            continue;
        }
        float distance = 0.0f;  // touching and moving in: hit where it stands
        if (begins == CastStart::Clear) {
            input.proxyA.Set(fixture->GetShape(), 0);
            input.transformA = placed;
            b2ShapeCastOutput output;
            if (!b2ShapeCast(&output, &input)) {
                continue;
            }
            distance = output.lambda * maxDistance;
        }
        if (nearest == nullptr || distance < result.distance ||
            (distance == result.distance && collider->id_ < result.collider->id_)) {
            nearest = fixture;
            result.hit = true;
            result.collider = collider;
            result.distance = distance;
        }
    }
    if (nearest == nullptr) {
        return result;
    }

    // The surface point and normal from the closest points between the shape and the circle's
    // centre where the cast stopped.
    const b2Vec2 stop = start + result.distance * heading;
    const b2DistanceOutput output =
        NearestOnShape(*nearest->GetShape(), nearest->GetBody()->GetTransform(), stop);
    b2Vec2 normal = stop - output.pointA;
    if (normal.Normalize() <= b2_epsilon) {
        normal = -heading;
    }
    const b2Shape* shape = nearest->GetShape();
    const float skin = shape->GetType() == b2Shape::e_circle ? shape->m_radius : 0.0f;
    result.point = FromB2(output.pointA + skin * normal);
    result.normal = FromB2(normal);
    return result;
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
