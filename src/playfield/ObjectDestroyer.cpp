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
    RegisterInvokable("NextRound", &ObjectDestroyer::NextRound);
}

GameManager* ObjectDestroyer::Game() {
    if (gameManager == nullptr) {
        gameManager = scene().FindObjectOfType<GameManager>();
    }
    return gameManager;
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
        GameManager* game = Game();
        if (game != nullptr && !game->CheckScreenHasObtackle()) {
            NextRound();
        }
        scene().Destroy(ball);
    }
}

void ObjectDestroyer::TestEndOfRound() {
    const Control* control = scene().FindObjectOfType<Control>();
    if (control == nullptr) {
        return;
    }
    if (countOfDestroyedBalls >= control->shootableBalls &&
        countOfDestroyedPowerUps >= control->countOfPowerUps) {
        NextRound();
    }
}

void ObjectDestroyer::NextRound() {
    GameManager* game = Game();
    platform::Time& clock = time();
    if (clock.timeScale() != GameManager::defaultTimeScale) {
        clock.SetTimeScale(GameManager::defaultTimeScale);
    }
    if (game != nullptr && game->gameIsOver) {
        EndVolleyAfterGameOver();
        return;
    }
    if (mapManager == nullptr) {
        mapManager = scene().FindObjectOfType<MapManager>();
    }
    if (mapManager != nullptr) {
        mapManager->CheckMapChange(true);
    }
    skillUsedRound = false;
    if (skillButton != nullptr) {
        skillButton->interactable = true;
    }
    CountDownSkill4(game);
    ++roundCounterer;

    Control* control = scene().FindObjectOfType<Control>();
    if (control != nullptr) {
        if (control->speedButton != nullptr) {
            control->speedButton->SetActive(false);
        }
        control->countOfPowerUps = 0;
    }
    MoveUpEveryTagged<Obstacle>(scene(), "Obstacle");
    MoveUpEveryTagged<UpMovement>(scene(), "Token");
    MoveUpEveryTagged<UpMovement>(scene(), "PowerUp");
    countOfDestroyedBalls = 0;
    countOfDestroyedPowerUps = 0;

    if (auto* spawner = scene().FindObjectOfType<Spawner>()) {
        spawner->Spawn();
    }
    if (control != nullptr) {
        control->CanShootAgain();
        control->UpdateBalls();
        control->UpdateBallCounterText();
    }
    if (game != nullptr) {
        game->HighScoreCheck();
    }
    StartCoroutine(RoundVoiceLater());
    Analytics::LogEvent("yeni_round", "RoundSayisi", roundCounterer);
}

// Balls still in flight when a block reached the line come back to the end screen. Their
// volley is over, but no round changes: aiming stays closed under the end panel and the rows
// stay where the loss left them instead of rising once more, so a revive starts there.
void ObjectDestroyer::EndVolleyAfterGameOver() {
    countOfDestroyedBalls = 0;
    countOfDestroyedPowerUps = 0;
    if (Control* control = scene().FindObjectOfType<Control>()) {
        if (control->speedButton != nullptr) {
            control->speedButton->SetActive(false);
        }
        control->countOfPowerUps = 0;
    }
    volleyEndedAfterGameOver = true;
}

void ObjectDestroyer::CountDownSkill4(GameManager* game) {
    if (SkillManager::Skill4IsActiveRound >= 1) {
        --SkillManager::Skill4IsActiveRound;
        if (game != nullptr && game->skill4IsActiveImage != nullptr) {
            if (auto* label =
                    game->skill4IsActiveImage->GetComponentInChildren<platform::Label>()) {
                label->SetText(std::to_string(SkillManager::Skill4IsActiveRound));
            }
        }
    }
    if (SkillManager::Skill4IsActiveRound == 0 && game != nullptr) {
        if (game->skill4IsActiveImage != nullptr) {
            game->skill4IsActiveImage->SetActive(false);
        }
        if (game->skill4Button != nullptr) {
            if (auto* button = game->skill4Button->GetComponent<platform::Button>()) {
                button->interactable = true;
            }
        }
    }
}

platform::Routine ObjectDestroyer::RoundVoiceLater() {
    co_await platform::WaitForSeconds{kRoundVoiceDelay};
    GameManager* game = Game();
    const auto* score = scene().FindObjectOfType<ScoreManager>();
    const bool over = game != nullptr && game->gameIsOver;
    if (!over && score != nullptr && score->score >= 1) {
        if (auto* audio = scene().FindObjectOfType<AudioManager>()) {
            audio->RoundVoice();
        }
    }
}

}  // namespace skyvolley
