#pragma once

#include <string>

#include "flow/GameRules.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace platform {
class AnimationPlayer;
class Label;
class MeshRenderer;
}  // namespace platform

namespace skyvolley {

class ScoreManager;

// What the block template sets on every block; the template is checked when it builds one.
struct ObstacleReferences : platform::References {
    platform::TemplateReference explosionParticle{this, "explosionParticle"};
    platform::Reference<platform::Label> hpText{this, "hpText"};
};

// A numbered block: shows its HP, loses the damage of every hit, bursts at 0 and releases its
// gem. Sits on the child of the block's root; the root is what moves and what is destroyed.
class Obstacle : public platform::Component, public ObstacleReferences {
  public:
    int hp = 10;
    int gemType = 0;
    platform::AnimationPlayer* anim = nullptr;
    platform::MeshRenderer* rend = nullptr;
    platform::GameObject* parentTransform = nullptr;
    bool canMove = true;
    float obstacleTarget = 0.0f;
    float difficultLevel = 0.65f;
    GemOdds gemOdds;  // from the game's rules
    // The index of the map whose template laid this block (the spawner sets it).
    int mapTemplate = 0;

    void Start() override;
    void Update() override;

    void Damage(int cannonDamage);
    void MoveUp(float moveUpBy);
    void SetGemType();
    void GemMoveEffect();
    // Makes a block that has not started yet the one a continued game had at rest: its HP,
    // gem and label as they were, no first rise (it stands where it is put), and no new draws
    // but its gem's when that was still to come (gem 0).
    void RestoreAtRest(int restoredHp, int restoredGemType, std::string restoredHpText);
    // Started, risen and its gem drawn: nothing about it is still to change by itself.
    bool AtRest() const;
    // Started: its HP is drawn and its rise, if still running, ends at RestingY.
    bool Started() const { return parentTransform != nullptr; }
    float RestingY() const { return obstacleTarget; }

    // D x (N + (R + 1) div 5 + round(u)), u uniform in [-N/3, N/L] rounded half to even;
    // never below 0 and capped at the largest 32-bit integer.
    static int StartingHp(int cannonDamage, int countOfBalls, int roundCounterer,
                          float difficultLevel);

  private:
    platform::Routine DrawGemTypeSoon();
    void StartRise();
    void StartRestored();
    void Recolour();
    void Burst();
    void LaunchGem(ScoreManager& score, const platform::Template& gemTemplate, float sequenceDelay,
                   float lifetime);

    bool burst_ = false;
    bool restored_ = false;
    std::string restoredHpText_;
};

}  // namespace skyvolley
