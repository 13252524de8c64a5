/*
 * A pickup that pulses in place until a ball hits it, then adds one to the ball count and, for
 * ordinary balls, launches an extra ball from its own position. The hit only schedules the launch
 * and the removal, both after the same short delay, and hit_ with the disabled collider keeps
 * later contacts from counting again. The new total reaches its label when the flying marker
 * lands, not at the hit.
 */
#include "playfield/PowerUp.h"

#include <stdexcept>
#include <string>

#include "flow/GameRules.h"
#include "platform/Collider.h"
#include "platform/ContactInfo.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"
#include "platform/Tween.h"
#include "platform/ui/Label.h"
#include "playfield/Control.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

constexpr float kLaunchForce = 1000.0f;
constexpr float kRemoveDelay = 0.1f;
// Matches the marker's three steps, 1.0 + 0.2 + 0.2 seconds, so a change to those steps needs a
// change here.
constexpr float kMarkerLife = 1.4f;

bool IsBall(const platform::GameObject& object) {
    return object.CompareTag("Bullet") || object.CompareTag("PlusBullet") ||
           object.CompareTag("SkillBullet");
}

}  // namespace

PowerUp::PowerUp() {
    // The name must stay the same as the one passed to Invoke in OnCollisionEnter.
    RegisterInvokable("SpawnBullet", &PowerUp::SpawnBullet);
}

void PowerUp::Start() {
    gameObjectPool = scene().Find("GameObjectPool");
    if (gameObjectPool == nullptr) {
        throw std::logic_error("PowerUp: the scene has no object named GameObjectPool");
    }
    auto& tweens = scene().tweens();
    platform::Tween pulse = tweens.CreateSequence(gameObject());
    pulse.Append(tweens.Scale(gameObject(), 0.11f, 1.0f));
    pulse.Append(tweens.Scale(gameObject(), 0.08f, 1.0f));
    pulse.SetLoops(-1);
}

void PowerUp::OnCollisionEnter(const platform::ContactInfo& contact) {
    platform::GameObject* other = contact.otherObject();
    if (other == nullptr || hit_) {
        return;
    }
    // A token or block touching the pickup is removed and the pickup stays, still unhit.
    if (other->CompareTag("Token") || other->CompareTag("Obstacle")) {
        scene().Destroy(*other);
        return;
    }
    if (!IsBall(*other)) {
        return;
    }
    hit_ = true;
    Control& control = scene().RequireObjectOfType<Control>("PowerUp");
    // At the ceiling the total and the marker are skipped, but an ordinary ball still earns its
    // extra ball for this volley.
    if (control.countOfBalls < fixed::kBallCeiling) {
        ShowFlyUpMarker();
        ++control.countOfBalls;
    }
    scene().RequireObjectOfType<AudioManager>("PowerUp").PlusBulletImpactSound();
    if (auto* collider = gameObject().GetComponent<platform::Collider>()) {
        collider->SetEnabled(false);
    }
    if (!other->CompareTag("SkillBullet")) {
        // Raised at the hit, not at the launch: during the delay ObjectDestroyer already waits for
        // the extra ball, so the round cannot end before it has left. A skill ball launches none
        // and so must not add to this.
        ++control.countOfPowerUps;
        Invoke("SpawnBullet", kRemoveDelay);
    }
    // The delayed launch is due in the same frame; delayed calls run before destruction, so
    // the extra ball still leaves from here.
    scene().Destroy(gameObject(), kRemoveDelay);
}

void PowerUp::ShowFlyUpMarker() {
    platform::GameObject* label = scene().Find("TotalBallText");
    platform::GameObject& marker =
        scene().Instantiate(moveUpObject, gameObject().position(), gameObject().eulerAngles());
    scene().Destroy(marker, kMarkerLife);

    auto& tweens = scene().tweens();
    // Without a label the marker stays where it is and only plays its scaling and spin.
    const platform::Vector3 target = label != nullptr ? label->position() : marker.position();
    platform::Tween flight = tweens.CreateSequence(marker);
    flight.Append(tweens.Move(marker, target, 1.0f));
    flight.Append(tweens.Scale(marker, 0.11f, 0.2f));
    flight.Append(tweens.Scale(marker, 0.08f, 0.2f));
    platform::Ref<platform::GameObject> labelRef(label);
    platform::Scene* owner = &scene();
    // Captures nothing of the pickup, which is destroyed long before the marker's flight ends. The
    // count is read on landing, so it includes pickups hit in the meantime.
    flight.AppendCallback([labelRef, owner] {
        platform::GameObject* target = labelRef.Get();
        if (target == nullptr) {
            return;  // the label went with the scene while the marker flew
        }
        const Control& control = owner->RequireObjectOfType<Control>("PowerUp");
        if (auto* text = target->GetComponent<platform::Label>()) {
            text->SetText(std::to_string(control.countOfBalls));
        }
    });
    tweens.RotateBy(marker, {0.0f, 0.0f, 360.0f}, 1.0f);
}

void PowerUp::SpawnBullet() {
    platform::GameObject& ball =
        scene().Instantiate(bullet, gameObject().position(), {}, gameObjectPool);
    if (auto* body = ball.GetComponent<platform::Rigidbody>()) {
        const float slant = platform::Random::Range(-1.0f, 1.0f);
        // The upward force is fixed and only the sideways part varies: a slant of 0.5 gives 500
        // across and 1000 up, and the extremes leave at 45 degrees.
        body->AddForce({kLaunchForce * slant, kLaunchForce, 0.0f}, platform::ForceMode::Force);
    }
}

}  // namespace skyvolley
