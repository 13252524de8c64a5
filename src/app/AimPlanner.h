#pragma once

#include <vector>

#include "platform/Vector3.h"

namespace platform {
class CircleCaster;
class GameObject;
}  // namespace platform

namespace skyvolley {

class GameScene;

// The bot's aim: for a fan of angles across the cannon's range, follow the first ball's flight
// (its push, gravity and its first few bounces, mirrored off each surface) with circle casts
// through the physics world, and score what it would hit. Blocks near the losing line and
// blocks the volley can burst are worth most, then coin chests; later hits count for less; a
// pickup on the way adds to the score while the ball count is below its ceiling. Cheap enough
// to run once per round.
class AimPlanner {
  public:
    static constexpr float kStepDegrees = 2.0f;

    explicit AimPlanner(GameScene& game) : game_(game) {}

    // The angle for the next volley; 180 (straight down) when nothing is worth aiming at.
    float ChooseAngle();

    // How much the first ball fired at this angle is worth; 0 for a ball that hits nothing.
    float ScoreAngle(float degrees);

  private:
    struct Flight {
        platform::Vector3 position;
        platform::Vector3 velocity;
    };

    Flight LaunchAt(float degrees) const;
    // The world does not change while a volley is planned, so all its angles share one caster.
    platform::CircleCaster BallCaster() const;
    float ScoreFlight(float degrees, const platform::CircleCaster& caster) const;
    float ScoreHit(const platform::GameObject& object) const;
    bool CrossesPickup(platform::Vector3 from, platform::Vector3 to) const;
    void CollectPickups();

    GameScene& game_;
    std::vector<platform::Vector3> pickups_;  // positions of the pickups on the field
};

}  // namespace skyvolley
