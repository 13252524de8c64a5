/*
 * Catches returning balls, counts them by tag and changes the round when both counts reach what
 * the volley owes. The owed numbers live in Control, and PowerUp raises one of them while balls
 * are still flying, so they are read afresh at each catch. A round change lifts the old rows,
 * resets the counts, spawns the next row and only then reopens aiming. After a lost game the
 * volley is closed without any of that.
 */
#include "playfield/ObjectDestroyer.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "playfield/Control.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"
#include "playfield/UpMovement.h"
#include "progression/MapManager.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

template <class T>
void MoveUpEveryTagged(platform::Scene& scene, std::string_view tag) {
    for (platform::GameObject* object : scene.FindGameObjectsWithTag(tag)) {
        if (T* mover = object->GetComponent<T>()) {
            mover->MoveUp(fixed::kRowStep);
        }
    }
}

}  // namespace

ObjectDestroyer::ObjectDestroyer() {
    // Makes NextRound callable by name through the component's delayed calls.
    RegisterInvokable("NextRound", &ObjectDestroyer::NextRound);
}

Control& ObjectDestroyer::Aiming() const {
    return scene().RequireObjectOfType<Control>("ObjectDestroyer");
}

void ObjectDestroyer::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject& ball = other.gameObject();
    if (ball.isDestroying()) {
        return;  // already caught by another of its colliders this step
    }
    if (ball.CompareTag("Bullet")) {
        scene().Destroy(ball);
        ++countOfDestroyedBalls;
        TestEndOfRound();
    } else if (ball.CompareTag("PlusBullet")) {
        scene().Destroy(ball);
        ++countOfDestroyedPowerUps;
        TestEndOfRound();
    } else if (ball.CompareTag("SkillBullet")) {
        // Skill balls enter neither count, so one of them changes the round only when
        // CheckScreenHasObtackle() returns false.
        if (!gameManager->CheckScreenHasObtackle()) {
            NextRound();
        }
        scene().Destroy(ball);
    }
}

void ObjectDestroyer::TestEndOfRound() {
    const Control& control = Aiming();
    // Both kinds must be in: with 5 shootable balls and 2 power-ups hit, 5 plain and 1 extra ball
    // keep the round open until the second extra ball arrives.
    if (countOfDestroyedBalls >= control.shootableBalls &&
        countOfDestroyedPowerUps >= control.countOfPowerUps) {
        NextRound();
    }
}

void ObjectDestroyer::NextRound() {
    platform::Time& clock = time();
    // Comes before the game-over branch, so the normal speed returns whether the round changes or
    // the volley merely ends.
    if (clock.timeScale() != GameManager::defaultTimeScale) {
        clock.SetTimeScale(GameManager::defaultTimeScale);
    }
    if (gameManager->gameIsOver) {
        EndVolleyAfterGameOver();
        return;
    }
    mapManager->CheckMapChange(true);
    skillUsedRound = false;
    skillButton->interactable = true;
    CountDownSkill4();
    // Raised before Spawn(), because a new block's starting HP is computed from this number.
    ++roundCounterer;

    Control& control = Aiming();
    control.speedButton->SetActive(false);
    control.countOfPowerUps = 0;
    // The rows already on the field rise before Spawn() adds to them, so this pass leaves the new
    // objects alone. A new block makes its first rise by itself.
    MoveUpEveryTagged<Obstacle>(scene(), "Obstacle");
    MoveUpEveryTagged<UpMovement>(scene(), "Token");
    MoveUpEveryTagged<UpMovement>(scene(), "PowerUp");
    // Cleared together with countOfPowerUps above. A leftover catch would count towards the next
    // volley and end it early.
    countOfDestroyedBalls = 0;
    countOfDestroyedPowerUps = 0;

    scene().RequireObjectOfType<Spawner>("ObjectDestroyer").Spawn();
    control.CanShootAgain();
    control.UpdateBalls();
    control.UpdateBallCounterText();
    gameManager->HighScoreCheck();
    StartRoundVoice();
    Analytics::LogEvent("yeni_round", "RoundSayisi", roundCounterer);
}

// Balls still in flight when a block reached the line come back to the end screen. Their
// volley is over, but no round changes: aiming stays closed under the end panel and the rows
// stay where the loss left them instead of rising once more, so a revive starts there.
void ObjectDestroyer::EndVolleyAfterGameOver() {
    countOfDestroyedBalls = 0;
    countOfDestroyedPowerUps = 0;
    Control& control = Aiming();
    control.speedButton->SetActive(false);
    control.countOfPowerUps = 0;
    volleyEndedAfterGameOver = true;
}

void ObjectDestroyer::CountDownSkill4() {
    GameManager& game = *gameManager;
    if (SkillManager::Skill4IsActiveRound >= 1) {
        --SkillManager::Skill4IsActiveRound;
        // The badge's count is the label under it, when its look has one.
        if (auto* label = game.skill4IsActiveImage->GetComponentInChildren<platform::Label>()) {
            label->SetText(std::to_string(SkillManager::Skill4IsActiveRound));
        }
    }
    // Tested after the decrement, so going from 1 to 0 hides the badge and frees the button in the
    // same round change, while 2 to 1 leaves both as they are.
    if (SkillManager::Skill4IsActiveRound == 0) {
        game.skill4IsActiveImage->SetActive(false);
        platform::ComponentOn<platform::Button>(game.skill4Button).interactable = true;
    }
}

void ObjectDestroyer::StartRoundVoice() {
    // A count instead of a flag, since a second round change can start another wait before the
    // first one has finished.
    ++roundVoicesDue_;
    StartCoroutine(RoundVoiceLater());
}

platform::Routine ObjectDestroyer::RoundVoiceLater() {
    co_await platform::WaitForSeconds{kRoundVoiceDelay};
    // Lowered before the checks, so a wait that ends without a sound is no longer reported as due.
    --roundVoicesDue_;
    const auto& score = scene().RequireObjectOfType<ScoreManager>("ObjectDestroyer");
    // Checked after the wait, because the game can be lost during it.
    if (!gameManager->gameIsOver && score.score >= 1) {
        scene().RequireObjectOfType<AudioManager>("ObjectDestroyer").RoundVoice();
    }
}

}  // namespace skyvolley
