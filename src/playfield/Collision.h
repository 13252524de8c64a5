#pragma once

#include <optional>

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/Scene.h"
#include "platform/Vector3.h"

namespace platform {
class Collider;
class Rigidbody;
struct ContactInfo;
}  // namespace platform

namespace skyvolley {

class Control;

// What the ball templates set on every ball; a template is checked when it builds one.
struct CollisionReferences : platform::References {
    platform::TemplateReference tokenCoin{this, "tokenCoin"};
};

// Every ball in play: a random spin, the speed cap, and what a hit on a block or a coin chest
// does.
class Collision : public platform::Component, public CollisionReferences {
  public:
    float maxVelocity = 20.0f;
    Control* control = nullptr;
    platform::Template collisionParticle;
    platform::Rigidbody* rb = nullptr;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const platform::ContactInfo& contact) override;

    void MoveTokenUp(int count);

  private:
    void CapSpeed();
    void NudgeIfAtRest();
    void HitBlock(platform::GameObject& block, const platform::ContactInfo& contact);
    void OpenChest(platform::GameObject& chest, platform::Collider* chestCollider);
    int BallDamage() const;

    std::optional<double> restSince_;  // game time the ball came to its current spot
    platform::Vector3 restSpot_;
};

}  // namespace skyvolley
