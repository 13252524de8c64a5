/*
 * Turns registered Rigidbodies and Colliders into Box2D bodies and fixtures, takes shapes off
 * again, and pushes changed settings into those already built. BuildPending runs at the start of a
 * fixed step and builds bodies before shapes, because BuildShape attaches to a finished body if
 * the object has one and otherwise creates a kinematic body for the collider alone. A built
 * collider therefore has either rigidbody_ or ownBody_ set, and DetachShape goes by that to remove
 * one fixture or a whole body.
 */
#include <box2d/box2d.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/PhysicsWorldInternals.h"
#include "platform/Rigidbody.h"

namespace platform {
using namespace physics_detail;

// ---------------------------------------------------------------------------------------------
// Building bodies and shapes

void PhysicsWorld::BuildPending() {
    if (!pendingRigidbodies_.empty()) {
        // BuildBody may queue more colliders, so this loop has to finish before the collider list
        // is walked.
        for (Rigidbody* body : pendingRigidbodies_) {
            body->pending_ = false;
            BuildBody(*body);
        }
        pendingRigidbodies_.clear();
    }
    if (!pendingColliders_.empty()) {
        for (Collider* collider : pendingColliders_) {
            collider->pending_ = false;
            // A collider queued by Rebuild or BuildBody can still hold its old shape, which must
            // go before BuildShape overwrites the pointers to it; for a newly added one this does
            // nothing.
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
        // The body is still created, at the origin, so no NaN or infinite value reaches the
        // engine.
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
    // The definition already carried the velocity, so PrepareBodies need not send it again.
    body.velocityChanged_ = false;
    // PrepareBodies compares the object with these values to detect a move made by code; they must
    // match the transform the body was just built from.
    body.writtenPosition_ = object.localPosition();
    body.writtenEuler_ = object.localEulerAngles();
    ApplyMass(body);
    // Colliders of the object that were built before the Rigidbody came move onto its body.
    for (const auto& component : object.components()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        // Having an ownBody_ means the shape was built without a carrier; the collider loop of
        // BuildPending then rebuilds it on this body.
        if (collider != nullptr && collider->world_ == this && collider->ownBody_ != nullptr) {
            Requeue(*collider);
        }
    }
}

void PhysicsWorld::BuildShape(Collider& collider) {
    GameObject& object = collider.gameObject();
    Rigidbody* carrier = object.GetComponent<Rigidbody>();
    // A Rigidbody without a body in this world can't carry the shape yet. The collider gets its
    // own body for now, and BuildBody requeues it later.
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
        // Kinematic, so that Follow can give it a velocity and it pushes dynamic bodies as it
        // moves.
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
        // SetAsBox takes half extents: a size of 2 by 1 is passed as 1 and 0.5.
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
        // Only a body created above is destroyed here; a carrier's body belongs to its Rigidbody.
        if (carrier == nullptr) {
            impl_->world.DestroyBody(body);
        }
        throw std::logic_error("PhysicsWorld: Box2D refused a shape for \"" + object.name() +
                               "\" (the world is locked inside its step)");
    }
    collider.fixture_ = fixture;
    // PrepareBodies calls ApplyFilter only when the collider's state differs from this one.
    collider.filterOpen_ = open;
    if (carrier != nullptr) {
        collider.rigidbody_ = carrier;
        carrier->colliders_.push_back(&collider);
        // Box2D recomputes the mass from density when a fixture is added, which overwrites the
        // Rigidbody's mass.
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
        // Destroying the body destroys its fixture too.
        impl_->world.DestroyBody(collider.ownBody_);
        collider.ownBody_ = nullptr;
    } else if (Rigidbody* carrier = collider.rigidbody_; carrier != nullptr) {
        carrier->body_->DestroyFixture(collider.fixture_);
        std::erase(carrier->colliders_, &collider);
        // Removing a fixture makes Box2D recompute the mass as well, so it is set again.
        ApplyMass(*carrier);
    }
    collider.fixture_ = nullptr;
    collider.rigidbody_ = nullptr;
    impl_->triggerOverlaps.Forget();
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
    // Avoids dividing by zero when the shapes give no mass. For example, a centred 2 by 1 box has
    // mass 2 and inertia 0.833; with mass_ 6 the factor is 3 and the inertia becomes 2.5.
    if (data.mass > 0.0f) {
        data.I *= body.mass_ / data.mass;
    }
    data.mass = body.mass_;
    engineBody->SetMassData(&data);
}

void PhysicsWorld::ApplySettings(Rigidbody& body) {
    b2Body* engineBody = body.body_;
    // Nothing is lost by returning: BuildBody reads the same fields when the body is created.
    if (engineBody == nullptr) {
        return;
    }
    const b2BodyType type = body.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    // SetType drops the body's contacts, so it is called only for a real change.
    if (engineBody->GetType() != type) {
        engineBody->SetType(type);
        // Makes PrepareBodies send the stored velocity at a later step. It skips this for
        // kinematic bodies, so the flag stays set until the body is dynamic.
        body.velocityChanged_ = true;
    }
    engineBody->SetBullet(body.bullet_);
    engineBody->SetGravityScale(body.gravityScale_);
    engineBody->SetLinearDamping(body.linearDamping_);
    engineBody->SetAngularDamping(body.angularDamping_);
    // Has to follow SetType, because ApplyMass ignores bodies that aren't dynamic.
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
        // The list belongs to the body, so contacts of its other shapes are passed over.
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
    // SetFilterData also has Box2D check existing contacts against the new filter, so a collider
    // switched off while touching something lets go of it.
    collider.fixture_->SetFilterData(FilterFor(collider, collider.filterOpen_));
}

}  // namespace platform
