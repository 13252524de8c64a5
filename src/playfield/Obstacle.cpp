#include "playfield/Obstacle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "flow/GeneralHelper.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Label.h"
#include "playfield/ColorManager.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Spawner.h"
#include "progression/CannonController.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

constexpr float kGemDrawDelay = 0.3f;
constexpr float kExplosionLifetime = 4.0f;

// The gem's flight, from the burst: pop up, shrink, fly to the counter, pulse on landing.
constexpr float kGemStartScale = 0.5f;
constexpr float kGemGrowScale = 1.0f;
constexpr float kGemGrowSeconds = 0.5f;
constexpr float kGemShrinkSeconds = 0.5f;
constexpr float kGemFlightSeconds = 1.0f;
constexpr float kGemPulseScale = 0.7f;
constexpr float kGemPulseSeconds = 0.1f;
constexpr float kGemSpinSeconds = 2.2f;
constexpr float kGemLifetime = 2.2f;
constexpr float kSecondGemDelay = 0.11f;
constexpr float kSecondGemLifetime = 3.4f;

int ClampToHp(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

int Obstacle::StartingHp(int cannonDamage, int countOfBalls, int roundCounterer,
                         float difficultLevel) {
    const float ballCount = static_cast<float>(countOfBalls);
    const float drawn = platform::Random::Range(-ballCount / 3.0f, ballCount / difficultLevel);
    // Halves go to the even neighbour, as the default rounding mode does.
    const double share = std::nearbyint(static_cast<double>(drawn));
    // A tiny difficulty level makes the share huge (or not a number); keep the factor in a
    // range whose product with any damage still fits 64 bits, then cap the HP at 32 bits.
    constexpr double kFactorLimit = 2147483648.0;
    const double boundedShare =
        std::isnan(share) ? 0.0 : std::clamp(share, -kFactorLimit, kFactorLimit);
    const std::int64_t factor = static_cast<std::int64_t>(countOfBalls) +
                                (static_cast<std::int64_t>(roundCounterer) + 1) / 5 +
                                static_cast<std::int64_t>(boundedShare);
    return ClampToHp(static_cast<std::int64_t>(cannonDamage) * factor);
}

void Obstacle::Start() {
    parentTransform = gameObject().parent();
    if (parentTransform == nullptr) {
        parentTransform = &gameObject();  // a block built without a root moves itself
    }
    anim = parentTransform->GetComponent<platform::AnimationPlayer>();
    rend = gameObject().GetComponent<platform::MeshRenderer>();
    if (restored_) {
        StartRestored();
        return;
    }

    const platform::Scene& field = scene();
    const int damage =
        field.RequireObjectOfType<CannonController>("Obstacle").GetActiveCannon().CannonDamage;
    difficultLevel = field.RequireObjectOfType<Spawner>("Obstacle").difficultLevel;
    const int round = field.RequireObjectOfType<ObjectDestroyer>("Obstacle").roundCounterer;
    const int balls = field.RequireObjectOfType<Control>("Obstacle").countOfBalls;

    hp = StartingHp(damage, balls, round, difficultLevel);
    hpText->text = GeneralHelper::FormatNumber(hp);
    Recolour();

    obstacleTarget = parentTransform->position().y + fixed::kRowStep;
    StartCoroutine(DrawGemTypeSoon());
}

void Obstacle::RestoreAtRest(int restoredHp, int restoredGemType, std::string restoredHpText) {
    restored_ = true;
    hp = restoredHp;
    gemType = restoredGemType;
    restoredHpText_ = std::move(restoredHpText);
    canMove = false;
}

void Obstacle::StartRestored() {
    hpText->text = restoredHpText_;
    Recolour();
    obstacleTarget = parentTransform->position().y;
    if (gemType < 1) {
        StartCoroutine(DrawGemTypeSoon());
    }
}

bool Obstacle::AtRest() const {
    // A rise ends exactly on its target, and the block's second start of the same rise ends a
    // frame after its first.
    return parentTransform != nullptr && !canMove && gemType >= 1 &&
           parentTransform->position().y == obstacleTarget;
}

void Obstacle::Update() {
    if (canMove) {
        canMove = false;
        StartRise();
    }
}

void Obstacle::StartRise() {
    scene().tweens().MoveY(*parentTransform, obstacleTarget, fixed::kRiseSeconds);
}

void Obstacle::MoveUp(float moveUpBy) {
    if (parentTransform == nullptr) {
        return;  // not started yet: its own first rise is still to come
    }
    obstacleTarget = parentTransform->position().y + moveUpBy;
    StartRise();
    canMove = true;
}

platform::Routine Obstacle::DrawGemTypeSoon() {
    co_await platform::WaitForSeconds{kGemDrawDelay};
    SetGemType();
}

void Obstacle::SetGemType() {
    gemType = gemOdds.KindFor(platform::Random::Range(0, gemOdds.Total()));
}

void Obstacle::Recolour() {
    scene().RequireObjectOfType<ColorManager>("Obstacle").Coloring(rend, hpText, hp);
}

void Obstacle::Damage(int cannonDamage) {
    // Several balls can touch a block in one physics step; once it has burst, later
    // contacts of that step must not score, release or credit it again.
    if (burst_) {
        return;
    }
    const int old = hp;
    hp = ClampToHp(static_cast<std::int64_t>(old) - cannonDamage);
    scene().RequireObjectOfType<ScoreManager>("Obstacle").IncrementScore(old - hp);
    if (anim != nullptr) {
        anim->Play("DamagedAnim");
    }
    Recolour();
    if (hp == 0) {
        Burst();
    }
    hpText->text = std::to_string(hp);
}

void Obstacle::Burst() {
    burst_ = true;
    if (DatabaseHelper::EffectsOpen()) {
        platform::GameObject& explosion =
            scene().Instantiate(explosionParticle, gameObject().position());
        scene().Destroy(explosion, kExplosionLifetime);
    }
    GemMoveEffect();
    scene().Destroy(parentTransform != nullptr ? *parentTransform : gameObject());
    scene().RequireObjectOfType<AudioManager>("Obstacle").PlayObtackleDestroyedSound();
}

void Obstacle::GemMoveEffect() {
    if (gemType < 1 || gemType > 4) {
        return;  // burst before its gem was drawn
    }
    ScoreManager& score = scene().RequireObjectOfType<ScoreManager>("Obstacle");
    const platform::Template& gemTemplate = *score.GemTemplate(gemType);
    LaunchGem(score, gemTemplate, 0.0f, kGemLifetime);
    if (SkillManager::Skill4IsActiveRound >= 1) {
        LaunchGem(score, gemTemplate, kSecondGemDelay, kSecondGemLifetime);
    }
}

void Obstacle::LaunchGem(ScoreManager& score, const platform::Template& gemTemplate,
                         float sequenceDelay, float lifetime) {
    platform::Scene& field = scene();
    platform::TweenManager& tweens = field.tweens();
    platform::GameObject& gem =
        field.Instantiate(gemTemplate, gameObject().position(), gameObject().eulerAngles());
    gem.SetLocalScale(platform::Vector3::One() * kGemStartScale);

    const platform::Vector3 landing = score.GemIcon(gemType)->position();

    const ScoreManager::FlightId owed = score.SendGem(gemType);
    // The sequence belongs to no object: the copy is destroyed as it lands, and the credit
    // step of the sequence must still run whatever the order of the two in that frame.
    platform::Tween flight = tweens.CreateSequence();
    flight.Append(tweens.Scale(gem, kGemGrowScale, kGemGrowSeconds))
        .Append(tweens.Scale(gem, kGemStartScale, kGemShrinkSeconds))
        .Append(tweens.Move(gem, landing, kGemFlightSeconds))
        // A gem belongs to the game its block burst in.
        .AppendCallback(
            GameManager::ForThisGame(field,
                                     [score = platform::Ref<ScoreManager>(score), id = owed] {
                                         if (ScoreManager* manager = score.Get()) {
                                             manager->Land(id);
                                         }
                                     }))
        .Append(tweens.Scale(gem, kGemPulseScale, kGemPulseSeconds))
        .Append(tweens.Scale(gem, kGemStartScale, kGemPulseSeconds));
    if (sequenceDelay > 0.0f) {
        flight.SetDelay(sequenceDelay);
    }
    tweens.RotateBy(gem, {0.0f, 0.0f, 360.0f}, kGemSpinSeconds);
    field.Destroy(gem, lifetime);
}

}  // namespace skyvolley
