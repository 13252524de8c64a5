#include "app/AimPlanner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/GameScene.h"
#include "flow/GameRules.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Time.h"
#include "playfield/Control.h"
#include "playfield/Obstacle.h"
#include "progression/Cannon.h"

namespace skyvolley {

namespace {

// The flight is followed in chords this long; the sag of the arc inside one chord
// (g t^2 / 8, about 8 mm) is well below a ball's radius.
constexpr float kChordSeconds = 0.08f;
constexpr int kMaxChords = 60;
// The flight is followed through this many bounces; each hit after the first counts for less,
// as the guess of where the ball goes grows rougher.
constexpr int kMaxContacts = 4;
constexpr float kLaterHitShare = 0.6f;
// Off a surface the next cast starts this far out, so it does not find the same one at once.
constexpr float kBounceClearance = 0.01f;

constexpr float kBlockWorth = 1.0f;
constexpr float kDangerWorth = 4.0f;  // a block at the losing line, on top of kBlockWorth
constexpr float kBurstWorth = 2.0f;   // a block one volley can burst, on top of kBlockWorth
constexpr float kChestWorth = 1.5f;
constexpr float kPickupWorth = 2.5f;
constexpr float kPickupBoxRounding = 1e-3f;

float Length(platform::Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Dot(platform::Vector3 a, platform::Vector3 b) {
    return a.x * b.x + a.y * b.y;
}

float DistanceToSegment(platform::Vector3 point, platform::Vector3 from, platform::Vector3 to) {
    const platform::Vector3 along = to - from;
    const float lengthSquared = Dot(along, along);
    const float t = lengthSquared > 0.0f
                        ? std::clamp(Dot(point - from, along) / lengthSquared, 0.0f, 1.0f)
                        : 0.0f;
    return Length(point - (from + along * t));
}

}  // namespace

float AimPlanner::ChooseAngle() {
    CollectPickups();
    const platform::CircleCaster caster = BallCaster();
    float best = 180.0f;
    float bestScore = 0.0f;
    for (float degrees = fixed::kMinAimDegrees; degrees <= fixed::kMaxAimDegrees + 1e-3f;
         degrees += kStepDegrees) {
        const float score = ScoreFlight(degrees, caster);
        // Between equal prospects the one nearer straight down wins: shorter flights.
        if (score > bestScore || (score == bestScore && score > 0.0f &&
                                  std::fabs(degrees - 180.0f) < std::fabs(best - 180.0f))) {
            best = degrees;
            bestScore = score;
        }
    }
    return best;
}

AimPlanner::Flight AimPlanner::LaunchAt(float degrees) const {
    const GameContent::Field& field = game_.content().field;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    // The pivot's up direction turned by its angle, as the aiming component fires along it.
    const platform::Vector3 direction{-std::sin(radians), std::cos(radians), 0.0f};
    float push = 0.0f;
    if (game_.control != nullptr && game_.control->activeCannon != nullptr) {
        // A plain force acts for one fixed step: change of velocity = force * step / mass.
        push = game_.control->activeCannon->CannonBulletSpeed * platform::Time::kFixedDeltaTime /
               field.ballMass;
    }
    const platform::Vector3 origin = game_.pivot != nullptr ? game_.pivot->position() : field.pivot;
    return {origin, direction * push};
}

platform::CircleCaster AimPlanner::BallCaster() const {
    return platform::CircleCaster(game_.physics(), game_.content().field.ballRadius);
}

float AimPlanner::ScoreAngle(float degrees) {
    return ScoreFlight(degrees, BallCaster());
}

float AimPlanner::ScoreFlight(float degrees, const platform::CircleCaster& caster) const {
    const GameContent::Field& field = game_.content().field;
    const platform::Vector3 gravity = game_.physics().gravity();
    Flight flight = LaunchAt(degrees);
    if (Length(flight.velocity) <= 0.0f) {
        return 0.0f;
    }
    const bool wantsBalls =
        game_.control != nullptr && game_.control->totalBallCount < fixed::kBallCeiling;
    bool crossesPickup = false;
    float worth = 0.0f;
    float share = 1.0f;
    int contacts = 0;
    for (int chord = 0; chord < kMaxChords && flight.position.y > field.catcherY; ++chord) {
        const platform::Vector3 next = flight.position + flight.velocity * kChordSeconds +
                                       gravity * (0.5f * kChordSeconds * kChordSeconds);
        const platform::Vector3 path = next - flight.position;
        const float length = Length(path);
        if (length <= 0.0f) {
            break;
        }
        crossesPickup = crossesPickup || (wantsBalls && CrossesPickup(flight.position, next));
        const platform::RaycastResult hit = caster.Cast(flight.position, path, length);
        if (!hit) {
            flight.position = next;
            flight.velocity += gravity * kChordSeconds;
            continue;
        }
        const float hitWorth = ScoreHit(hit.collider->gameObject());
        worth += share * hitWorth;
        if (hitWorth > 0.0f) {
            share *= kLaterHitShare;
        }
        if (++contacts > kMaxContacts) {
            break;
        }
        // Carry on from the bounce, mirrored about the surface.
        const float reachedShare = hit.distance / length;
        flight.position = flight.position + path * reachedShare + hit.normal * kBounceClearance;
        flight.velocity += gravity * (kChordSeconds * reachedShare);
        flight.velocity -= hit.normal * (2.0f * Dot(flight.velocity, hit.normal));
    }
    return worth + (crossesPickup ? kPickupWorth : 0.0f);
}

float AimPlanner::ScoreHit(const platform::GameObject& object) const {
    if (object.CompareTag("Token")) {
        return kChestWorth;
    }
    if (object.CompareTag("PowerUp")) {
        return game_.control != nullptr && game_.control->totalBallCount < fixed::kBallCeiling
                   ? kPickupWorth
                   : 0.0f;
    }
    const Obstacle* block = object.GetComponent<Obstacle>();
    if (block == nullptr || !object.CompareTag("Obstacle")) {
        return 0.0f;
    }
    const GameContent::Field& field = game_.content().field;
    const float span = field.endLineY - field.slotY;
    const float danger =
        span > 0.0f ? std::clamp((object.position().y - field.slotY) / span, 0.0f, 1.0f) : 0.0f;
    float volleyDamage = 0.0f;
    if (game_.control != nullptr && game_.control->activeCannon != nullptr) {
        volleyDamage = static_cast<float>(game_.control->countOfBalls) *
                       static_cast<float>(game_.control->activeCannon->CannonDamage);
    }
    const float burstShare =
        block->hp > 0 ? std::min(1.0f, volleyDamage / static_cast<float>(block->hp)) : 1.0f;
    return kBlockWorth + kDangerWorth * danger + kBurstWorth * burstShare;
}

bool AimPlanner::CrossesPickup(platform::Vector3 from, platform::Vector3 to) const {
    const GameContent::Field& field = game_.content().field;
    const float reach = field.ballRadius + field.pickupRadius;
    // A pickup farther than that from the chord's box is farther from the chord; a little more
    // keeps the rounding of the exact distance on the safe side.
    const float boxReach = reach + kPickupBoxRounding;
    const float left = std::min(from.x, to.x) - boxReach;
    const float right = std::max(from.x, to.x) + boxReach;
    const float bottom = std::min(from.y, to.y) - boxReach;
    const float top = std::max(from.y, to.y) + boxReach;
    return std::any_of(pickups_.begin(), pickups_.end(), [&](platform::Vector3 pickup) {
        return pickup.x >= left && pickup.x <= right && pickup.y >= bottom && pickup.y <= top &&
               DistanceToSegment(pickup, from, to) <= reach;
    });
}

void AimPlanner::CollectPickups() {
    pickups_.clear();
    for (const platform::GameObject* pickup : game_.scene().FindGameObjectsWithTag("PowerUp")) {
        pickups_.push_back(pickup->position());
    }
}

}  // namespace skyvolley
