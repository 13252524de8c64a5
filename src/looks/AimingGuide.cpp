#include "looks/AimingGuide.h"

#include <algorithm>
#include <cmath>

#include "app/GameScene.h"
#include "app/Templates.h"
#include "flow/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "playfield/Control.h"
#include "progression/Cannon.h"

namespace skyvolley {

namespace {

float ActiveBulletSpeed(const GameScene& scene) {
    const GameContent& content = scene.content();
    float speed = content.cannons.empty() ? 0.0f : content.cannons.front().bulletSpeed;
    if (scene.control != nullptr && scene.control->activeCannon != nullptr &&
        scene.control->activeCannon->CannonBulletSpeed > 0.0f) {
        speed = scene.control->activeCannon->CannonBulletSpeed;
    }
    return speed;
}

}  // namespace

std::optional<TrajectoryPath> ShownAimingGuide(GameScene& scene) {
    const GameManager* game = scene.gameManager;
    const platform::GameObject* pivot = scene.pivot;
    if (game == nullptr || pivot == nullptr || game->trajectory == nullptr ||
        !game->trajectory->activeInHierarchy()) {
        return std::nullopt;
    }
    const GameContent& content = scene.content();
    TrajectoryLaunch launch;
    launch.origin = pivot->position();
    launch.direction = pivot->TransformDirection(platform::Vector3::Up());
    // A shot is a force for one fixed step: velocity = force x step / mass.
    launch.speed = ActiveBulletSpeed(scene) * platform::Time::kFixedDeltaTime /
                   std::max(content.field.ballMass, 1e-3f);
    // A ball is never capped below its own launch speed (GameContent::BallSpeedCap).
    launch.maxSpeed = std::max(content.rules.maxVelocity, launch.speed);
    launch.drag = content.field.ballDrag;
    launch.radius = content.field.ballRadius;
    launch.layerMask = FieldLayers::kAllButBalls;
    launch.step = platform::Time::kFixedDeltaTime;
    const platform::Time& clock = scene.scene().time();
    launch.capInterval = clock.unscaledDeltaTime() * clock.timeScale();
    // A volley leaves a field at rest, whose frames start their fixed steps afresh, so the
    // frames' caps fall at known places among the ball's steps: the shot's frame keeps what
    // is left after its whole steps, and a frame whose time runs out exactly on a step takes
    // that step too. Half a remainder below the exact count sends those ties the same way.
    if (launch.capInterval >= launch.step) {
        const float left = std::fmod(launch.capInterval, launch.step);
        launch.sinceCapAtLaunch = std::max(0.0f, launch.step - 1.5f * left);
    }
    return TraceTrajectory(scene.physics(), launch);
}

}  // namespace skyvolley
