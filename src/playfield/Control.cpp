/*
 * Aims the cannon by dragging and fires the volley ball by ball. While canShoot is set, Update
 * passes touches to HandleAimingTouch: a drag turns the pivot, and lifting the finger starts the
 * volley. Shoot then schedules itself again until tempBallCount runs out. During a volley a touch
 * can only speed up time, until CanShootAgain opens aiming again. Start has to come before aiming
 * and firing, since it finds the catalogue, the guide and the active cannon.
 */
#include "playfield/Control.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "platform/Input.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

// The recoil: the cannon nods 4 degrees and back.
constexpr platform::Vector3 kRecoilRotation{86.0f, 180.0f, 0.0f};
constexpr platform::Vector3 kRestRotation{90.0f, 180.0f, 0.0f};
constexpr float kRecoilHalfSeconds = 0.15f;
constexpr float kMuzzleEffectLifetime = 4.0f;

// Read anew at each call, so a changed setting can take effect between two balls. Without a
// record, auto speed and the shot effects stay off.
std::optional<UserModel> Record() {
    return DatabaseHelper::GetUserModel();
}

void SetSprite(const platform::Reference<platform::GameObject>& button, const std::string& sprite) {
    platform::ComponentOn<platform::Image>(button).sprite = sprite;
}

}  // namespace

Control::Control() {
    // Shoot passes this same string to Invoke to schedule the next ball, so the two must match.
    RegisterInvokable("Shoot", &Control::Shoot);
}

void Control::Start() {
    // The pivot carries the catalogue and the guide as its first two children; a pivot built
    // otherwise cannot aim or fire at all.
    const auto& pivotChildren = gameObject().children();
    // The size test must stay first: it keeps the index below from reaching into an empty list.
    if (pivotChildren.size() < 2 ||
        (cannonContoller = pivotChildren[0]->GetComponent<CannonController>()) == nullptr) {
        throw std::logic_error(
            "Control: the pivot's first child must carry the CannonController and its second be "
            "the trajectory guide");
    }
    trajectory = pivotChildren[1];
    DatabaseHelper::CheckFirstLogin();
    activeCannon = &cannonContoller->GetActiveCannon();
    cannonContoller->InitActiveCannon();
    // Aiming starts switched off; CanShootAgain shows the guide and the two buttons.
    trajectory->SetActive(false);
    skillsButton->SetActive(false);
    inGameMapButton->SetActive(false);
    inGameSkillsPanel->SetActive(false);
    inGameMapPanel->SetActive(false);
    // Needs activeCannon, set above, to switch the cannon's object on, and sets the counts that
    // the next call prints.
    UpdateBalls();
    UpdateBallCounterText();
}

void Control::Update() {
    const platform::Input& input = platform::Input::Of(scene());
    if (input.touchCount() < 1) {
        return;
    }
    const platform::Touch& touch = input.GetTouch(0);
    if (touch.phase == platform::TouchPhase::Began) {
        // Decided once, when the finger lands, so a gesture begun on a button stays with the
        // interface even if it slides off.
        fingerOnInterface_ = ui->gestureOnInterface();
    }
    // Copied before the flag is cleared: otherwise the release of a button press would count as a
    // touch on the field and fire a volley in this same step.
    const bool onInterface = fingerOnInterface_;
    if (touch.phase == platform::TouchPhase::Ended ||
        touch.phase == platform::TouchPhase::Cancelled) {
        fingerOnInterface_ = false;
    }
    const bool blocked = GameManager::gamePaused || GameManager::skillButtonPressed ||
                         GameManager::mapButtonPressed || onInterface;
    if (canShoot && !blocked) {
        HandleAimingTouch(touch);
    } else if (!canShoot) {
        // Any touch during a volley works as the speed button.
        if (speedButton->activeSelf()) {
            SpeedButton();
        }
    }
}

void Control::HandleAimingTouch(const platform::Touch& touch) {
    switch (touch.phase) {
        case platform::TouchPhase::Began:
            if (!touching) {
                touching = true;
                initTouch = touch.position;
            }
            break;
        case platform::TouchPhase::Moved:
            Aim(touch);
            break;
        // No drag is required, so a plain tap fires at the current angle.
        case platform::TouchPhase::Ended:
            StartVolley();
            break;
        case platform::TouchPhase::Stationary:
        case platform::TouchPhase::Cancelled:
            break;
    }
}

void Control::Aim(const platform::Touch& touch) {
    // A drag whose beginning was not seen starts from where the finger is now.
    const float lastX = initTouch ? initTouch->x : touch.position.x;
    // A finger going from x 300 to 320 gives -20, so with a positive phoneSpeed a drag to the
    // right lowers the angle.
    const float dragPixels = lastX - touch.position.x;
    const float angle =
        std::clamp(gameObject().eulerAngles().z + dragPixels * phoneSpeed * time().deltaTime(),
                   fixed::kMinAimDegrees, fixed::kMaxAimDegrees);
    gameObject().SetEulerAngles({0.0f, 0.0f, angle});
    // Each step adds only its own distance; measured from the first touch, the whole drag would be
    // added again at every move.
    initTouch = touch.position;
}

void Control::StartVolley() {
    initTouch.reset();
    touching = false;
    speedButton->SetActive(true);
    trajectory->SetActive(false);
    skillsButton->SetActive(false);
    inGameMapButton->SetActive(false);
    inGameSkillsPanel->SetActive(false);
    inGameMapPanel->SetActive(false);
    FixInGameButtonSprites();
    // The hook is optional. It runs before the first ball leaves, so whatever it changes that
    // Shoot reads already counts for this volley.
    if (beforeVolley) {
        beforeVolley();
    }
    canShoot = false;
    Shoot();
    const std::optional<UserModel> record = Record();
    // SpeedButton also hides the button shown above, so with auto speed on it does not stay up.
    if (record && record->AutoSpeedButtonClick) {
        SpeedButton();
    }
}

// Fires one ball and books the next. With tempBallCount at 3 the calls leave 2, 1 and 0, and the
// last books nothing: three balls, reloadTime apart. The count is tested only after the shot, so a
// volley needs at least 1 to begin with.
void Control::Shoot() {
    tempBallCount -= 1;
    UpdateBallCounterText();
    platform::GameObject& ball = scene().Instantiate(activeCannon->CannonBullet,
                                                     gameObject().position(), {}, gameObjectPool);
    if (auto* body = ball.GetComponent<platform::Rigidbody>()) {
        // The pivot's own up axis in world space, so the ball follows the angle that Aim set.
        const platform::Vector3 lineOfFire =
            gameObject().TransformDirection(platform::Vector3::Up());
        body->AddForce(lineOfFire * activeCannon->CannonBulletSpeed, platform::ForceMode::Force);
    }
    const std::optional<UserModel> record = Record();
    if (record && record->EffectsOpen) {
        PlayShootEffect();
    }
    audioManager->PlayShootSound(activeCannon->CannonFireSound);
    if (tempBallCount >= 1) {
        Invoke("Shoot", reloadTime);
    }
}

void Control::PlayShootEffect() {
    if (cannonContoller->IsCatalogueEntry(activeCannon)) {
        platform::GameObject& cannonObject = activeCannon->gameObject();
        platform::TweenManager& tweens = scene().tweens();
        tweens.CreateSequence(cannonObject)
            .Append(tweens.LocalRotate(cannonObject, kRecoilRotation, kRecoilHalfSeconds))
            .Append(tweens.LocalRotate(cannonObject, kRestRotation, kRecoilHalfSeconds));
    }
    // Turned as the pivot is, so the flash and smoke leave the barrel's mouth along the line of
    // fire, whatever the aim.
    platform::GameObject& muzzle =
        scene().Instantiate(activeCannon->CannonFireEffect, gameObject().position(),
                            gameObject().eulerAngles(), &gameObject());
    scene().Destroy(muzzle, kMuzzleEffectLifetime);
}

// Leaves the counts alone: after a full volley tempBallCount is 0, so UpdateBalls has to run
// before the next one.
void Control::CanShootAgain() {
    trajectory->SetActive(true);
    skillsButton->SetActive(true);
    inGameMapButton->SetActive(true);
    canShoot = true;
}

// Sets the numbers only; the display follows when UpdateBallCounterText is called.
void Control::UpdateBalls() {
    tempBallCount = countOfBalls;
    totalBallCount = countOfBalls;
    shootableBalls = countOfBalls;
    if (cannonContoller != nullptr && cannonContoller->IsCatalogueEntry(activeCannon)) {
        // Before the start step (a game cleared while aiming is still off) there is no
        // catalogue yet; the start step shows the active cannon itself.
        activeCannon->gameObject().SetActive(true);
    }
}

void Control::UpdateBallCounterText() {
    ballCounterText->text = std::to_string(tempBallCount);
    totalBallText->text = std::to_string(totalBallCount);
    // Goes by the total, so the mark stays up while the balls of a volley leave.
    maxBallCountText->SetActive(totalBallCount >= fixed::kBallCeiling);
}

// Hiding the button also keeps Update from calling this again for later touches in the volley. The
// time scale stays raised when this returns.
void Control::SpeedButton() {
    time().SetTimeScale(fixed::kSpeedUpTimeScale);
    speedButton->SetActive(false);
}

// Writes the same z angle that Aim turns, so the next drag starts from the rest position.
void Control::FixCannonPosition() {
    gameObject().SetEulerAngles({0.0f, 0.0f, fixed::kRestAimDegrees});
}

void Control::FixInGameButtonSprites() {
    SetSprite(skillsButton, fixInGameSkillButtonSprite);
    SetSprite(inGameMapButton, fixInGameMapButtonSprite);
}

}  // namespace skyvolley
