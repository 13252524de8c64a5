#include "platform/PhysicsWorld.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Collider.h"
#include "platform/ContactInfo.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"

namespace platform {
namespace {

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
// A following body that would have to cover more than this in one step (50 units a second) was
// placed, not moved: it jumps there instead of sweeping everything in between aside. Well below
// the engine's own cap of 2 units a step, above which it would not arrive.
constexpr float kPlacedDistance = 1.0f;
constexpr float kPlacedAngle = 0.5f;
// Closer than this a following body has arrived; a zero velocity lets it fall asleep.
constexpr float kArrivedDistance = 1e-5f;
constexpr float kArrivedAngle = 1e-5f;
// Half the side of the box a point query looks in.
constexpr float kPointQueryMargin = 1e-4f;

b2Vec2 ToB2(Vector3 v) {
    return {v.x, v.y};
}

Vector3 FromB2(b2Vec2 v) {
    return {v.x, v.y, 0.0f};
}

bool Finite(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

struct PlaneTransform {
    b2Vec2 position;
    float angle;  // radians
};

PlaneTransform TransformOf(const GameObject& object) {
    return {ToB2(object.position()), object.eulerAngles().z / kDegreesPerRadian};
}

bool Finite(const PlaneTransform& transform) {
    return Finite(transform.position) && std::isfinite(transform.angle);
}

void ReportNonFinite(const GameObject& object) {
    Log::Line("PhysicsWorld: \"" + object.name() +
              "\" has a non-finite position or rotation; its body stays where it was");
}

Collider* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool TakesPart(const GameObject& object) {
    return object.activeInHierarchy() && !object.isDestroying();
}

bool TakesPart(const Collider& collider) {
    return collider.enabled() && !collider.isDestroying() && TakesPart(collider.gameObject());
}

std::uint16_t LayerBit(int layer) {
    return static_cast<std::uint16_t>(1u << layer);
}

bool LayersMeet(const Collider& a, const Collider& b) {
    return (a.collisionMask() & LayerBit(b.layer())) != 0 &&
           (b.collisionMask() & LayerBit(a.layer())) != 0;
}

b2Filter FilterFor(const Collider& collider, bool open) {
    b2Filter filter;
    filter.categoryBits = LayerBit(collider.layer());
    // Triggers never make engine contacts: the world's overlap pass handles them.
    filter.maskBits = open && !collider.isTrigger() ? collider.collisionMask() : 0;
    filter.groupIndex = 0;
    return filter;
}

bool Accepts(const QueryFilter& filter, const Collider& collider) {
    return &collider != filter.ignore && (filter.includeTriggers || !collider.isTrigger()) &&
           (filter.layerMask & LayerBit(collider.layer())) != 0 && collider.isSimulated();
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

void FillTouch(TouchRecord& record, const b2WorldManifold& manifold, int pointCount) {
    record.pointCount = std::min(pointCount, static_cast<int>(b2_maxManifoldPoints));
    record.normal = manifold.normal;
    for (int i = 0; i < record.pointCount; ++i) {
        record.points[i] = manifold.points[i];
        record.separations[i] = manifold.separations[i];
    }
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
bool Touching(ShapeRef a, ShapeRef b, TouchRecord& out) {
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
    FillTouch(out, world, manifold.pointCount);
    return true;
}

struct PairKey {
    enum class Kind : std::uint8_t { Touch, Trigger } kind;
    std::uint64_t first;
    std::uint64_t second;
    auto operator<=>(const PairKey&) const = default;
};

struct Overlap {
    PairKey key;
    TouchRecord record;  // for a trigger: a is the trigger, b what entered it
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

}  // namespace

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
        TouchRecord& record = contacts.emplace_back();
        record.a = ColliderOf(fixtureA);
        record.b = ColliderOf(fixtureB);
        FillTouch(record, manifold, pointCount);
    }

    b2World world;
    std::vector<TouchRecord> contacts;                // begun in the current step
    std::vector<Overlap> overlaps;                    // found by the current overlap pass
    std::vector<PairKey> previousPairs;               // sorted
    std::vector<Overlap> entries;                     // new overlaps to report
    std::vector<b2Fixture*> candidates;               // overlap pass
    mutable std::vector<b2Fixture*> queryCandidates;  // queries, which may run during reports

    // The fixtures whose boxes touch bounds, in a list reused by every query.
    std::vector<b2Fixture*>& QueryCandidates(const b2AABB& bounds) const {
        queryCandidates.clear();
        FixtureCollector collector(queryCandidates);
        world.QueryAABB(&collector, bounds);
        return queryCandidates;
    }
};

namespace {

std::vector<std::pair<const Scene*, PhysicsWorld*>>& Registry() {
    static std::vector<std::pair<const Scene*, PhysicsWorld*>> worlds;
    return worlds;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene, Vector3 gravity)
    : scene_(scene), gravity_(gravity), impl_(std::make_unique<Impl>(ToB2(gravity))) {
    if (Find(scene) != nullptr) {
        throw std::logic_error("PhysicsWorld: the scene already has a physics world");
    }
    Registry().emplace_back(&scene, this);
    scene.AddSystem(*this);
    AdoptExisting();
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
// Building bodies and shapes

void PhysicsWorld::BuildPending() {
    if (!pendingRigidbodies_.empty()) {
        for (Rigidbody* body : pendingRigidbodies_) {
            body->pending_ = false;
            BuildBody(*body);
        }
        pendingRigidbodies_.clear();
    }
    if (!pendingColliders_.empty()) {
        for (Collider* collider : pendingColliders_) {
            collider->pending_ = false;
            DetachShape(*collider);
            BuildShape(*collider);
        }
        pendingColliders_.clear();
    }
}

void PhysicsWorld::BuildBody(Rigidbody& body) {
    GameObject& object = body.gameObject();
    PlaneTransform transform = TransformOf(object);
    if (!Finite(transform)) {
        ReportNonFinite(object);
        transform = {b2Vec2_zero, 0.0f};
    }
    b2BodyDef def;
    def.type = body.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    def.position = transform.position;
    def.angle = transform.angle;
    def.linearVelocity = ToB2(body.velocity_);
    def.angularVelocity = body.angularVelocity_.z;
    def.linearDamping = body.linearDamping_;
    def.angularDamping = body.angularDamping_;
    def.gravityScale = body.gravityScale_;
    def.bullet = body.bullet_;
    def.enabled = TakesPart(object);
    b2Body* created = impl_->world.CreateBody(&def);
    if (created == nullptr) {
        throw std::logic_error("PhysicsWorld: Box2D refused a body for \"" + object.name() +
                               "\" (the world is locked inside its step)");
    }
    body.body_ = created;
    body.velocityChanged_ = false;
    body.writtenPosition_ = object.localPosition();
    body.writtenEuler_ = object.localEulerAngles();
    ApplyMass(body);
    // Colliders of the object that were built before the Rigidbody came move onto its body.
    for (const auto& component : object.components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        if (collider != nullptr && collider->world_ == this && collider->ownBody_ != nullptr) {
            Requeue(*collider);
        }
    }
}

void PhysicsWorld::BuildShape(Collider& collider) {
    GameObject& object = collider.gameObject();
    Rigidbody* carrier = object.GetComponent<Rigidbody>();
    if (carrier != nullptr && (carrier->world_ != this || carrier->body_ == nullptr)) {
        carrier = nullptr;
    }
    b2Body* body = carrier != nullptr ? carrier->body_ : nullptr;
    if (body == nullptr) {
        PlaneTransform transform = TransformOf(object);
        if (!Finite(transform)) {
            ReportNonFinite(object);
            transform = {b2Vec2_zero, 0.0f};
        }
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position = transform.position;
        def.angle = transform.angle;
        def.enabled = TakesPart(object);
        body = impl_->world.CreateBody(&def);
        if (body == nullptr) {
            throw std::logic_error("PhysicsWorld: Box2D refused a body for \"" + object.name() +
                                   "\" (the world is locked inside its step)");
        }
    }

    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    const b2Vec2 center = ToB2(collider.center_);
    if (collider.shape_ == ColliderShape::Box) {
        const Vector3 size = static_cast<const BoxCollider&>(collider).size();
        box.SetAsBox(size.x * 0.5f, size.y * 0.5f, center, 0.0f);
        def.shape = &box;
    } else {
        circle.m_radius = static_cast<const CircleCollider&>(collider).radius();
        circle.m_p = center;
        def.shape = &circle;
    }
    const bool open = TakesPart(collider);
    def.friction = collider.friction_;
    def.restitution = collider.restitution_;
    def.restitutionThreshold = 0.0f;  // slow balls still bounce
    def.density = 1.0f;               // the Rigidbody's mass is applied over it
    def.isSensor = collider.trigger_;
    def.filter = FilterFor(collider, open);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    b2Fixture* fixture = body->CreateFixture(&def);
    if (fixture == nullptr) {
        if (carrier == nullptr) {
            impl_->world.DestroyBody(body);
        }
        throw std::logic_error("PhysicsWorld: Box2D refused a shape for \"" + object.name() +
                               "\" (the world is locked inside its step)");
    }
    collider.fixture_ = fixture;
    collider.filterOpen_ = open;
    if (carrier != nullptr) {
        collider.rigidbody_ = carrier;
        carrier->colliders_.push_back(&collider);
        ApplyMass(*carrier);
    } else {
        collider.ownBody_ = body;
    }
}

void PhysicsWorld::DetachShape(Collider& collider) {
    if (collider.fixture_ == nullptr) {
        return;
    }
    if (collider.ownBody_ != nullptr) {
        impl_->world.DestroyBody(collider.ownBody_);
        collider.ownBody_ = nullptr;
    } else if (Rigidbody* carrier = collider.rigidbody_; carrier != nullptr) {
        carrier->body_->DestroyFixture(collider.fixture_);
        std::erase(carrier->colliders_, &collider);
        ApplyMass(*carrier);
    }
    collider.fixture_ = nullptr;
    collider.rigidbody_ = nullptr;
}

void PhysicsWorld::ApplyMass(Rigidbody& body) {
    b2Body* engineBody = body.body_;
    if (engineBody == nullptr || engineBody->GetType() != b2_dynamicBody) {
        return;
    }
    // Shapes have density 1; scaling mass and inertia together keeps the shape's distribution.
    engineBody->ResetMassData();
    b2MassData data;
    engineBody->GetMassData(&data);
    if (data.mass > 0.0f) {
        data.I *= body.mass_ / data.mass;
    }
    data.mass = body.mass_;
    engineBody->SetMassData(&data);
}

void PhysicsWorld::ApplySettings(Rigidbody& body) {
    b2Body* engineBody = body.body_;
    if (engineBody == nullptr) {
        return;
    }
    const b2BodyType type = body.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    if (engineBody->GetType() != type) {
        engineBody->SetType(type);
        body.velocityChanged_ = true;
    }
    engineBody->SetBullet(body.bullet_);
    engineBody->SetGravityScale(body.gravityScale_);
    engineBody->SetLinearDamping(body.linearDamping_);
    engineBody->SetAngularDamping(body.angularDamping_);
    ApplyMass(body);
}

void PhysicsWorld::ApplyMaterial(Collider& collider) {
    b2Fixture* fixture = collider.fixture_;
    if (fixture == nullptr) {
        return;
    }
    fixture->SetFriction(collider.friction_);
    fixture->SetRestitution(collider.restitution_);
    // Contacts keep the values mixed when they began; touching ones take the new ones now.
    for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge != nullptr;
         edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) {
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
}

void PhysicsWorld::ApplyFilter(Collider& collider) {
    if (collider.fixture_ == nullptr) {
        return;
    }
    collider.filterOpen_ = TakesPart(collider);
    collider.fixture_->SetFilterData(FilterFor(collider, collider.filterOpen_));
}

// ---------------------------------------------------------------------------------------------
// The step

namespace {

void SetEnabled(b2Body& body, bool enabled) {
    if (body.IsEnabled() != enabled) {
        body.SetEnabled(enabled);
    }
}

void SetVelocities(b2Body& body, b2Vec2 velocity, float spin) {
    if (velocity != body.GetLinearVelocity()) {
        body.SetLinearVelocity(velocity);
    }
    if (spin != body.GetAngularVelocity()) {
        body.SetAngularVelocity(spin);
    }
}

// Kinematic bodies reach their object's transform by the end of the step. Where a dynamic body
// is near (the body has engine contacts), they move there with a velocity, so what they hit on
// the way is pushed as by a moving wall; with nothing near they are simply put there, which
// spares the engine solving them as moving bodies.
void Follow(b2Body& body, const GameObject& object, float step) {
    const PlaneTransform target = TransformOf(object);
    if (!Finite(target)) {
        SetVelocities(body, b2Vec2_zero, 0.0f);
        return;
    }
    const b2Vec2 offset = target.position - body.GetPosition();
    const float turn = target.angle - body.GetAngle();
    const float distance = offset.Length();
    if (distance <= kArrivedDistance && std::abs(turn) <= kArrivedAngle) {
        SetVelocities(body, b2Vec2_zero, 0.0f);
        return;
    }
    const bool placed = distance > kPlacedDistance || std::abs(turn) > kPlacedAngle;
    if (placed || body.GetContactList() == nullptr) {
        body.SetTransform(target.position, target.angle);
        SetVelocities(body, b2Vec2_zero, 0.0f);
        return;
    }
    SetVelocities(body, (1.0f / step) * offset, turn / step);
}

}  // namespace

void PhysicsWorld::OnFixedStep(Scene& /*scene*/, float step) {
    if (!(step > 0.0f)) {
        return;
    }
    BuildPending();
    PrepareBodies(step);
    impl_->contacts.clear();
    impl_->world.Step(step, kVelocityIterations, kPositionIterations);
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
            Follow(*engineBody, object, step);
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
        if (b2Body* own = collider->ownBody_; own != nullptr) {
            const GameObject& object = collider->gameObject();
            SetEnabled(*own, TakesPart(object));
            if (own->IsEnabled()) {
                Follow(*own, object, step);
            }
        }
        if (TakesPart(*collider) != collider->filterOpen_) {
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
            euler.x += body->angularVelocity_.x * step * kDegreesPerRadian;
            euler.y += body->angularVelocity_.y * step * kDegreesPerRadian;
        }
        euler.z = engineBody->GetAngle() * kDegreesPerRadian;
        object.SetEulerAngles(euler);
        body->writtenPosition_ = object.localPosition();
        body->writtenEuler_ = object.localEulerAngles();
    }
}

void PhysicsWorld::DispatchContacts() {
    const std::vector<TouchRecord>& contacts = impl_->contacts;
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
                if (b2TestOverlap(fixture->GetShape(), 0, candidate->GetShape(), 0, transform,
                                  otherBody->GetTransform())) {
                    Overlap& overlap = state.overlaps.emplace_back();
                    overlap.key = {PairKey::Kind::Trigger, sensor->id_, other->id_};
                    overlap.record.a = sensor;
                    overlap.record.b = other;
                }
                continue;
            }
            if (otherBody->GetType() == b2_dynamicBody) {
                continue;
            }
            TouchRecord record;
            if (Touching({sensor, fixture, sensor->id_}, {other, candidate, other->id_}, record)) {
                Overlap& overlap = state.overlaps.emplace_back();
                overlap.key = {PairKey::Kind::Touch, std::min(sensor->id_, other->id_),
                               std::max(sensor->id_, other->id_)};
                overlap.record = std::move(record);
            }
        }
    }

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
            state.entries.push_back(overlap);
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

    b2CircleShape circle;
    circle.m_radius = radius;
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
        if (b2TestOverlap(fixture->GetShape(), 0, &circle, 0, placed, input.transformB)) {
            continue;  // the circle starts inside it
        }
        input.proxyA.Set(fixture->GetShape(), 0);
        input.transformA = placed;
        b2ShapeCastOutput output;
        if (!b2ShapeCast(&output, &input)) {
            continue;
        }
        const float distance = output.lambda * maxDistance;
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
    b2CircleShape centre;
    centre.m_radius = 0.0f;
    b2DistanceInput closest;
    closest.proxyA.Set(nearest->GetShape(), 0);
    closest.proxyB.Set(&centre, 0);
    closest.transformA = nearest->GetBody()->GetTransform();
    closest.transformB.Set(stop, 0.0f);
    closest.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &closest);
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
