#include "app/Bot.h"

#include <algorithm>
#include <type_traits>

#include "app/GameScene.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "progression/ScoreManager.h"

namespace skyvolley {

namespace {

UserModel CurrentRecord() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

}  // namespace

Bot::Bot(GameScene& game, int games, float frameSeconds)
    : game_(game), games_(games), frameSeconds_(frameSeconds), planner_(game) {}

void Bot::BeforeFrame() {
    TrackRounds();
    if (game_.ServiceScreenShowing() && !std::holds_alternative<TapGesture>(gesture_)) {
        DismissServiceScreen();
    }
    if (ContinueGesture()) {
        return;
    }
    if (!game_.ServiceScreenShowing()) {
        Decide();
    }
}

void Bot::DismissServiceScreen() {
    const platform::ServiceScreen* screen = game_.services().screens().Current();
    // A rewarded video pays only when it runs to its end, and then closes by itself.
    if (const auto* ad = dynamic_cast<const platform::AdScreen*>(screen);
        ad != nullptr && ad->rewarded()) {
        return;
    }
    for (const std::string_view name : {"AdClose", "ServiceClose", "RateNotNow"}) {
        const platform::ServiceScreen::Control* control = screen->FindControl(name);
        if (control != nullptr && control->enabled) {
            const platform::UiVector centre = control->rect.center();
            gesture_ = TapGesture({centre.x, centre.y, 0.0f});
            return;
        }
    }
}

bool Bot::ContinueGesture() {
    const bool goesOn = std::visit(
        [this](auto& gesture) {
            using Kind = std::decay_t<decltype(gesture)>;
            if constexpr (std::is_same_v<Kind, std::monostate>) {
                return false;
            } else if constexpr (std::is_same_v<Kind, TapGesture>) {
                return gesture.BeforeFrame(game_.touches());
            } else {
                return gesture.BeforeFrame(game_);
            }
        },
        gesture_);
    if (!goesOn) {
        gesture_ = std::monostate{};
    }
    return goesOn;
}

void Bot::Decide() {
    const GameManager* manager = game_.gameManager;
    if (manager == nullptr) {
        return;
    }
    if (inGame_) {
        PlayRound();
        return;
    }
    if (abandoning_) {
        LeaveAbandonedGame();
        return;
    }
    if (finished()) {
        return;
    }
    if (Shown(manager->endPanel)) {
        TapControl("RestartButton");
    } else if (manager->gameStart && !manager->gameIsOver) {
        BeginGame();  // the start tap took effect, or a game was already running
    } else if (Shown(manager->startPanel)) {
        recordAtStart_ = CurrentRecord();
        recordTaken_ = true;
        TapControl("StartButton");
    }
}

void Bot::PlayRound() {
    if (Shown(game_.gameManager->endPanel)) {
        FinishGame(false);
        return;
    }
    if (GameManager::gamePaused && Shown(game_.gameManager->pausedPanel)) {
        TapControl("ResumeButton");  // game time stands still until then
        return;
    }
    if (game_.scene().time().time() - roundStartedAt_ > kStuckRoundSeconds) {
        FinishGame(true);
        abandoning_ = true;
        return;
    }
    if (!game_.gameManager->gameIsOver && WhyAimingIsClosed(game_).empty()) {
        Aim();
        return;
    }
    const Control* control = game_.control;
    if (speedTapDue_ && control != nullptr && !control->canShoot && Shown(control->speedButton)) {
        speedTapDue_ = false;
        TapField();  // any touch during a volley presses the speed button
    }
}

void Bot::LeaveAbandonedGame() {
    const GameManager* manager = game_.gameManager;
    if (!manager->gameStart) {
        abandoning_ = false;
    } else if (GameManager::gamePaused && Shown(manager->pausedPanel)) {
        TapControl("HomeButton");
    } else if (Shown(manager->endPanel)) {
        TapControl("RestartButton");
    } else {
        TapControl("PauseButton");
    }
}

void Bot::TrackRounds() {
    if (!inGame_ || game_.objectDestroyer == nullptr) {
        return;
    }
    const int rounds = game_.objectDestroyer->roundCounterer;
    if (rounds != roundsSeen_) {
        const double now = game_.scene().time().time();
        longestRound_ = std::max(longestRound_, now - roundStartedAt_);
        roundStartedAt_ = now;
        roundsSeen_ = rounds;
    }
}

bool Bot::Shown(const platform::GameObject* object) const {
    return object != nullptr && object->activeInHierarchy() && !object->isDestroying();
}

bool Bot::TapControl(std::string_view name) {
    const TapTarget target = FindTapTarget(game_.ui(), name);
    if (!target.ok()) {
        return false;  // not on screen yet: looked for again next frame
    }
    gesture_ = ControlTap(target);
    return ContinueGesture();
}

void Bot::TapField() {
    if (const std::optional<platform::Vector3> point = FreeFieldPoint(game_.ui())) {
        gesture_ = TapGesture(*point);
        ContinueGesture();
    }
}

void Bot::BeginGame() {
    if (!recordTaken_) {
        recordAtStart_ = CurrentRecord();
        recordTaken_ = true;
    }
    inGame_ = true;
    speedTapDue_ = false;
    roundsSeen_ = game_.objectDestroyer != nullptr ? game_.objectDestroyer->roundCounterer : 0;
    roundStartedAt_ = game_.scene().time().time();
    longestRound_ = 0.0;
}

void Bot::FinishGame(bool abandoned) {
    TrackRounds();
    longestRound_ = std::max(longestRound_, game_.scene().time().time() - roundStartedAt_);
    const UserModel record = CurrentRecord();
    GameResult result;
    result.rounds = game_.objectDestroyer != nullptr ? game_.objectDestroyer->roundCounterer : 0;
    result.score = game_.scoreManager != nullptr ? game_.scoreManager->score : 0;
    result.coins = record.Coin - recordAtStart_.Coin;
    result.gems = {record.Gem1 - recordAtStart_.Gem1, record.Gem2 - recordAtStart_.Gem2,
                   record.Gem3 - recordAtStart_.Gem3, record.Gem4 - recordAtStart_.Gem4};
    result.longestRound = longestRound_;
    result.abandoned = abandoned;
    results_.push_back(result);
    inGame_ = false;
    recordTaken_ = false;
}

void Bot::Aim() {
    const std::optional<platform::Vector3> point = FreeFieldPoint(game_.ui());
    if (!point) {
        return;
    }
    gesture_ = AimGesture(planner_.ChooseAngle(), *point, frameSeconds_);
    speedTapDue_ = true;
    ContinueGesture();
}

}  // namespace skyvolley
