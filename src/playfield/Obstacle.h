#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace platform {
class AnimationPlayer;
class Label;
class MeshRenderer;
}  // namespace platform

namespace skyvolley {

// A numbered block: shows its HP, loses the damage of every hit, bursts at 0 and releases its
// gem. Sits on the child of the block's root; the root is what moves and what is destroyed.
class Obstacle : public platform::Component {
public:
    platform::Template explosionParticle;
    platform::Label* hpText = nullptr;
    int hp = 10;
    int gemType = 0;
    platform::AnimationPlayer* anim = nullptr;
    platform::MeshRenderer* rend = nullptr;
    platform::GameObject* parentTransform = nullptr;
    bool canMove = true;
    float obstacleTarget = 0.0f;
    float difficultLevel = 0.65f;

    void Start() override;
    void Update() override;

    void Damage(int cannonDamage);
    void MoveUp(float moveUpBy);
    void SetGemType();
    void GemMoveEffect();

private:
    platform::Routine DrawGemTypeSoon();
    void StartRise();
};

}  // namespace skyvolley
