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

}  // namespace

void Collision::Start() {
    control = scene().FindObjectOfType<Control>();
    rb = gameObject().GetComponent<platform::Rigidbody>();
    if (rb != nullptr) {
        rb->SetAngularVelocity(platform::Random::InsideUnitSphere() * kSpinRadiansPerSecond);
    }
    if (const GameManager* game = scene().FindObjectOfType<GameManager>()) {
        collisionParticle = game->collisionObtackleParticlePrefab.get();
    }
}

void Collision::Update() {
    if (rb == nullptr) {
        return;
    }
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
    if (AudioManager* audio = scene().FindObjectOfType<AudioManager>()) {
        audio->PlayCastleImpactSound();
    }
    if (obstacle != nullptr) {
        obstacle->Damage(BallDamage());
    }
    if (DatabaseHelper::EffectsOpen() && collisionParticle && contact.contactCount > 0) {
        platform::GameObject& effect =
            scene().Instantiate(collisionParticle, contact.GetContact(0).point);
        scene().Destroy(effect, kHitEffectLifetime);
    }
}

int Collision::BallDamage() const {
    if (gameObject().CompareTag("SkillBullet")) {
        return kSkillBallDamage;
    }
    return control != nullptr && control->activeCannon != nullptr
               ? control->activeCannon->CannonDamage
               : 0;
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
    if (AudioManager* audio = scene().FindObjectOfType<AudioManager>()) {
        audio->ChestOpenSound();
    }
    scene().Destroy(chest, kChestLingerSeconds + kChestLingerPerCoin * static_cast<float>(coins));
}

void Collision::MoveTokenUp(int count) {
    platform::Scene& field = scene();
    platform::TweenManager& tweens = field.tweens();
    platform::GameObject* counterIcon = field.Find("TokenImage");
    platform::GameObject* landingPoint = field.Find("TokenEffectPoint");
    ScoreManager* score = field.FindObjectOfType<ScoreManager>();
    const platform::Vector3 ballPosition = gameObject().position();
    const platform::Vector3 ballRotation = gameObject().eulerAngles();

    for (int i = 0; i < count; ++i) {
        const float departure = static_cast<float>(i) * kCoinSpacingSeconds;
        platform::GameObject* coin =
            tokenCoin ? &field.Instantiate(tokenCoin, ballPosition, ballRotation) : nullptr;
        const platform::Vector3 landing =
            landingPoint != nullptr ? landingPoint->position() : ballPosition;

        // The sequence is bound to no object: the coin is destroyed just as its move ends,
        // and its credit must not depend on which of the two the frame handles first.
        platform::Tween flight = tweens.CreateSequence();
        flight.AppendInterval(departure);
        if (coin != nullptr) {
            flight.Append(tweens.Move(*coin, landing, kCoinFlightSeconds));
        } else {
            flight.AppendInterval(kCoinFlightSeconds);
        }
        // A coin belongs to the game it left the chest in.
        flight.AppendCallback(
            GameManager::ForThisGame(field, [score = platform::Ref<ScoreManager>(score)] {
                if (ScoreManager* manager = score.Get()) {
                    manager->IncrementToken();
                }
            }));
        if (counterIcon != nullptr) {
            flight.Append(tweens.Scale(*counterIcon, kCounterPulseScale, kCounterPulseSeconds))
                .Append(tweens.Scale(*counterIcon, kCounterRestScale, kCounterPulseSeconds));
        }
        if (coin != nullptr) {
            tweens.RotateBy(*coin, {0.0f, 0.0f, 360.0f}, kCoinFlightSeconds);
            field.Destroy(*coin, departure + kCoinFlightSeconds);
        }
    }
}

}  // namespace skyvolley
