#include <box2d/b2_collision.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/ContactInfo.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/PhysicsWorldInternals.h"
#include "platform/Rigidbody.h"

namespace platform {
using namespace physics_detail;
namespace {

bool LayersMeet(const Collider& a, const Collider& b) {
    return (a.collisionMask() & LayerBit(b.layer())) != 0 &&
           (b.collisionMask() & LayerBit(a.layer())) != 0;
}

ContactInfo SideOf(const TouchRecord& record, Collider& self, Collider& other, float towardsSelf) {
    ContactInfo info;
    info.thisCollider = &self;
    info.otherCollider = &other;
    info.contactCount = std::min(record.pointCount, ContactInfo::kMaxContacts);
    for (int i = 0; i < info.contactCount; ++i) {
        ContactPoint& point = info.contacts[static_cast<std::size_t>(i)];
        point.point = FromB2(record.points[i]);
        point.normal = FromB2(towardsSelf * record.normal);
        point.separation = record.separations[i];
    }
    return info;
}

// Every component of the object gets the call, as long as neither it nor its object has been
// destroyed by an earlier one; components added by a call wait for the next report.
template <class Call>
void SendToComponents(GameObject& object, Call&& call) {
    const auto& components = object.components();
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        if (object.isDestroying()) {
            return;
        }
        Component& component = *components[i];
        if (!component.isDestroying()) {
            call(component);
        }
    }
}

void ReportTouch(const TouchRecord& record) {
    Collider* a = record.a.Get();
    Collider* b = record.b.Get();
    if (a == nullptr || b == nullptr || !a->isSimulated() || !b->isSimulated()) {
        return;
    }
    const ContactInfo forA = SideOf(record, *a, *b, -1.0f);
    SendToComponents(a->gameObject(), [&](Component& c) { c.OnCollisionEnter(forA); });
    const ContactInfo forB = SideOf(record, *b, *a, 1.0f);
    SendToComponents(b->gameObject(), [&](Component& c) { c.OnCollisionEnter(forB); });
}

void ReportTriggerEntry(Collider& trigger, Collider& entering) {
    if (!trigger.isSimulated() || !entering.isSimulated()) {
        return;
    }
    SendToComponents(trigger.gameObject(), [&](Component& c) { c.OnTriggerEnter(entering); });
    SendToComponents(entering.gameObject(), [&](Component& c) { c.OnTriggerEnter(trigger); });
}

// A collider as the overlap pass sees it.
struct ShapeRef {
    Collider* collider;
    const b2Fixture* fixture;
    std::uint64_t id;
};

// Whether two shapes touch as the engine would judge a contact between them, and where. The
// engine's collide functions want a polygon first; two of a kind go in registration order, so
// the same pair gives the same record whichever side found it.
bool Touching(ShapeRef a, ShapeRef b, Overlap& out) {
    const b2Shape::Type typeA = a.fixture->GetShape()->GetType();
    const b2Shape::Type typeB = b.fixture->GetShape()->GetType();
    if ((typeA == b2Shape::e_circle && typeB == b2Shape::e_polygon) ||
        (typeA == typeB && b.id < a.id)) {
        std::swap(a, b);
    }
    const b2Shape* shapeA = a.fixture->GetShape();
    const b2Shape* shapeB = b.fixture->GetShape();
    const b2Transform& transformA = a.fixture->GetBody()->GetTransform();
    const b2Transform& transformB = b.fixture->GetBody()->GetTransform();
    b2Manifold manifold;
    manifold.pointCount = 0;
    if (shapeA->GetType() == b2Shape::e_polygon && shapeB->GetType() == b2Shape::e_polygon) {
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(shapeA), transformA,
                          static_cast<const b2PolygonShape*>(shapeB), transformB);
    } else if (shapeA->GetType() == b2Shape::e_polygon) {
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(shapeA), transformA,
                                  static_cast<const b2CircleShape*>(shapeB), transformB);
    } else {
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(shapeA), transformA,
                         static_cast<const b2CircleShape*>(shapeB), transformB);
    }
    if (manifold.pointCount == 0) {
        return false;
    }
    b2WorldManifold world;
    world.Initialize(&manifold, transformA, shapeA->m_radius, transformB, shapeB->m_radius);
    out.a = a.collider;
    out.b = b.collider;
    FillTouch(out.record, world, manifold.pointCount);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Contacts and overlaps

void PhysicsWorld::DispatchContacts() {
    std::vector<TouchRecord>& contacts = impl_->contacts;
    // The engine finds the contacts of different bodies in an order that follows the history
    // of its internal trees. Grouped by the moving body's registration order instead (each
    // body's own contacts keep the engine's order, which is the order they happened in), the
    // same field gives the same reports, and the same draws they make, however it came to be:
    // played up to here or rebuilt.
    const auto mover = [](const TouchRecord& record) {
        for (const Collider* side : {record.a.Get(), record.b.Get()}) {
            if (side != nullptr && side->attachedRigidbody() != nullptr &&
                !side->attachedRigidbody()->isKinematic()) {
                return side->id_;
            }
        }
        return std::uint64_t{0};
    };
    std::stable_sort(
        contacts.begin(), contacts.end(),
        [&mover](const TouchRecord& x, const TouchRecord& y) { return mover(x) < mover(y); });
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        ReportTouch(contacts[i]);
    }
}

void PhysicsWorld::FindOverlaps() {
    Impl& state = *impl_;
    state.overlaps.clear();
    FixtureCollector collector(state.candidates);
    for (Collider* sensor : colliders_) {
        const bool trigger = sensor->trigger_;
        if (!trigger && !sensor->reportsKinematicContacts_) {
            continue;
        }
        if (!sensor->isSimulated()) {
            continue;
        }
        const b2Fixture* fixture = sensor->fixture_;
        const b2Body* body = fixture->GetBody();
        if (!trigger && body->GetType() == b2_dynamicBody) {
            continue;  // the engine reports its contacts itself
        }
        const b2Transform& transform = body->GetTransform();
        b2AABB bounds;
        fixture->GetShape()->ComputeAABB(&bounds, transform, 0);
        state.candidates.clear();
        state.world.QueryAABB(&collector, bounds);
        for (const b2Fixture* candidate : state.candidates) {
            const b2Body* otherBody = candidate->GetBody();
            Collider* other = ColliderOf(candidate);
            if (otherBody == body || other->trigger_ || !LayersMeet(*sensor, *other) ||
                !other->isSimulated()) {
                continue;
            }
            if (trigger) {
                if (state.triggerOverlaps.Overlapping(*fixture, *candidate)) {
                    Overlap& overlap = state.overlaps.emplace_back();
                    overlap.key = {PairKey::Kind::Trigger, sensor->id_, other->id_};
                    overlap.a = sensor;
                    overlap.b = other;
                }
                continue;
            }
            if (otherBody->GetType() == b2_dynamicBody) {
                continue;
            }
            Overlap touch;
            if (Touching({sensor, fixture, sensor->id_}, {other, candidate, other->id_}, touch)) {
                touch.key = {PairKey::Kind::Touch, std::min(sensor->id_, other->id_),
                             std::max(sensor->id_, other->id_)};
                state.overlaps.push_back(touch);
            }
        }
    }

    state.triggerOverlaps.EndPass();

    std::sort(state.overlaps.begin(), state.overlaps.end(),
              [](const Overlap& a, const Overlap& b) { return a.key < b.key; });
    // A touch between two colliders that both asked for touches is found from either side.
    const auto last =
        std::unique(state.overlaps.begin(), state.overlaps.end(),
                    [](const Overlap& a, const Overlap& b) { return a.key == b.key; });
    state.overlaps.erase(last, state.overlaps.end());

    state.entries.clear();
    auto previous = state.previousPairs.begin();
    for (Overlap& overlap : state.overlaps) {
        while (previous != state.previousPairs.end() && *previous < overlap.key) {
            ++previous;
        }
        if (previous == state.previousPairs.end() || overlap.key < *previous) {
            Overlap& entry = state.entries.emplace_back(overlap);
            entry.record.a = overlap.a;
            entry.record.b = overlap.b;
        }
    }
    state.previousPairs.clear();
    for (const Overlap& overlap : state.overlaps) {
        state.previousPairs.push_back(overlap.key);
    }
}

void PhysicsWorld::DispatchOverlaps() {
    const std::vector<Overlap>& entries = impl_->entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Overlap& entry = entries[i];
        if (entry.key.kind == PairKey::Kind::Touch) {
            ReportTouch(entry.record);
            continue;
        }
        Collider* trigger = entry.record.a.Get();
        Collider* entering = entry.record.b.Get();
        if (trigger != nullptr && entering != nullptr) {
            ReportTriggerEntry(*trigger, *entering);
        }
    }
}

}  // namespace platform
