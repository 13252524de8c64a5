#include "playfield/Collision.h"

#include <limits>

#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "platform/Collider.h"
#include "platform/ContactInfo.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"
#include "platform/Tween.h"
#include "platform/render/ParticleEffect.h"
#include "playfield/Control.h"
#include "playfield/Obstacle.h"
#include "progression/Cannon.h"
#include "progression/ScoreManager.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

constexpr float kSpinRadiansPerSecond = 5.0f;
constexpr float kHitEffectLifetime = 1.0f;
constexpr int kSkillBallDamage = std::numeric_limits<int>::max();

// The coins of an opened chest: they leave one after another and pulse the counter on landing.
constexpr float kCoinSpacingSeconds = 0.3f;
constexpr float kCoinFlightSeconds = 1.0f;
constexpr float kCounterPulseScale = 0.64499f;
constexpr float kCounterRestScale = 0.44499f;
constexpr float kCounterPulseSeconds = 0.1f;
constexpr float kChestLingerSeconds = 1.0f;
constexpr float kChestLingerPerCoin = 0.4f;

// A ball at rest: within this distance of one spot for this long. Its push, in units per
// second, is enough to slide off a block's top and no more.
constexpr float kRestDrift = 0.1f;
constexpr double kRestSeconds = 2.0;
constexpr float kRestPush = 1.0f;

}  // namespace

void Collision::Start() {
    control = &scene().RequireObjectOfType<Control>("Collision");
    rb = gameObject().GetComponent<platform::Rigidbody>();
    if (rb != nullptr) {
        rb->SetAngularVelocity(platform::Random::InsideUnitSphere() * kSpinRadiansPerSecond);
    }
    const GameManager& game = scene().RequireObjectOfType<GameManager>("Collision");
    collisionParticle =
        static_cast<const platform::Template&>(game.collisionObtackleParticlePrefab);
}

void Collision::Update() {
    if (rb == nullptr) {
        return;
    }
    CapSpeed();
    NudgeIfAtRest();
}

void Collision::CapSpeed() {
    const platform::Vector3 velocity = rb->velocity();
    if (velocity.Magnitude() <= maxVelocity) {
        return;  // the cap never touches a ball at or below it, z included
    }
    platform::Vector3 flat{velocity.x, velocity.y, 0.0f};
    if (flat.Magnitude() > maxVelocity) {
        flat = flat.Normalized() * maxVelocity;
    }
    rb->SetVelocity(flat);
}

// Bounces lose speed, so a ball can settle for good on a block's flat top, where nothing would
// ever move it again and its volley would never end. Only such a ball, one that has kept within
// kRestDrift of one spot for kRestSeconds of game time (a mean speed under 0.05 units per
// second, jitter on the block included), gets a small sideways push off it. Every other ball
// flies as the physics moves it.
void Collision::NudgeIfAtRest() {
    const platform::Vector3 here = gameObject().position();
    const double now = time().time();
    if (!restSince_ || platform::Distance(here, restSpot_) > kRestDrift) {
        restSpot_ = here;
        restSince_ = now;
        return;
    }
    if (now - *restSince_ < kRestSeconds) {
        return;
    }
    const float side = platform::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
    platform::Vector3 velocity = rb->velocity();
    velocity.x += side * kRestPush;
    rb->SetVelocity(velocity);
    restSince_ = now;
}

void Collision::OnCollisionEnter(const platform::ContactInfo& contact) {
    platform::GameObject* other = contact.otherObject();
    if (other == nullptr) {
        return;
    }
    if (other->CompareTag("Obstacle")) {
        HitBlock(*other, contact);
    } else if (other->CompareTag("Token")) {
        OpenChest(*other, contact.otherCollider);
    }
}

void Collision::HitBlock(platform::GameObject& block, const platform::ContactInfo& contact) {
    Obstacle* obstacle = block.GetComponent<Obstacle>();
    scene().RequireObjectOfType<AudioManager>("Collision").PlayCastleImpactSound();
    if (obstacle != nullptr) {
        obstacle->Damage(BallDamage());
    }
    if (DatabaseHelper::EffectsOpen() && contact.contactCount > 0) {
        platform::GameObject& effect =
            scene().Instantiate(collisionParticle, contact.GetContact(0).point);
        scene().Destroy(effect, kHitEffectLifetime);
    }
}

int Collision::BallDamage() const {
    if (gameObject().CompareTag("SkillBullet")) {
        return kSkillBallDamage;
    }
    return control->activeCannon->CannonDamage;
}

void Collision::OpenChest(platform::GameObject& chest, platform::Collider* chestCollider) {
    const int coins = platform::Random::Range(1, 5);
    MoveTokenUp(coins);
    if (auto* burst = chest.GetComponentInChildren<platform::ParticleEffect>()) {
        burst->Play();
    }
    if (chestCollider != nullptr) {
        chestCollider->SetEnabled(false);
    }
    scene().RequireObjectOfType<AudioManager>("Collision").ChestOpenSound();
    scene().Destroy(chest, kChestLingerSeconds + kChestLingerPerCoin * static_cast<float>(coins));
}

void Collision::MoveTokenUp(int count) {
    platform::Scene& field = scene();
    platform::TweenManager& tweens = field.tweens();
    platform::GameObject* counterIcon = field.Find("TokenImage");
    platform::GameObject* landingPoint = field.Find("TokenEffectPoint");
    ScoreManager* score = &field.RequireObjectOfType<ScoreManager>("Collision");
    const platform::Vector3 ballPosition = gameObject().position();
    const platform::Vector3 ballRotation = gameObject().eulerAngles();

    for (int i = 0; i < count; ++i) {
        const float departure = static_cast<float>(i) * kCoinSpacingSeconds;
        platform::GameObject& coin = field.Instantiate(tokenCoin, ballPosition, ballRotation);
        const platform::Vector3 landing =
            landingPoint != nullptr ? landingPoint->position() : ballPosition;

        const ScoreManager::FlightId owed = score->SendCoin();
        // The sequence is bound to no object: the coin is destroyed just as its move ends,
        // and its credit must not depend on which of the two the frame handles first.
        platform::Tween flight = tweens.CreateSequence();
        flight.AppendInterval(departure);
        flight.Append(tweens.Move(coin, landing, kCoinFlightSeconds));
        // A coin belongs to the game it left the chest in.
        flight.AppendCallback(GameManager::ForThisGame(
            field, [score = platform::Ref<ScoreManager>(score), id = owed] {
                if (ScoreManager* manager = score.Get()) {
                    manager->Land(id);
                }
            }));
        if (counterIcon != nullptr) {
            flight.Append(tweens.Scale(*counterIcon, kCounterPulseScale, kCounterPulseSeconds))
                .Append(tweens.Scale(*counterIcon, kCounterRestScale, kCounterPulseSeconds));
        }
        tweens.RotateBy(coin, {0.0f, 0.0f, 360.0f}, kCoinFlightSeconds);
        field.Destroy(coin, departure + kCoinFlightSeconds);
    }
}

}  // namespace skyvolley
