/*
 * Drives whole games through simulated touches, one step per frame. BeforeFrame updates the round
 * timing, then lets a running gesture or the queue of planned taps use the frame; Decide picks
 * something new when both are idle. Decide reads the bot's own flags first and the visible panels
 * second, so a tap's effect is noticed on a later frame from the game's state. Spending gathers in
 * counters that FinishGame copies into a result and zeroes.
 */
#include "app/Bot.h"

#include <algorithm>
#include <type_traits>

#include "app/GameScene.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"

namespace skyvolley {

namespace {

// The fallback record gives the before-and-after differences in FinishGame a base even when
// nothing is stored yet.
UserModel CurrentRecord() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

// A planned control that does not come up within this many frames is given up.
constexpr int kMaxPlannedTapWaits = 120;

// The four gem kinds weigh the same here: prices of 3, 0, 0, 1 and of 1, 1, 1, 1 both rank as 4.
int TotalPrice(const Cannon& cannon) {
    return cannon.CannonPriceGem1 + cannon.CannonPriceGem2 + cannon.CannonPriceGem3 +
           cannon.CannonPriceGem4;
}

// Each kind must cover its own price; a surplus of Gem1 does not make up for a lack of Gem2.
bool Affordable(const UserModel& record, const Cannon& cannon) {
    return record.Gem1 >= cannon.CannonPriceGem1 && record.Gem2 >= cannon.CannonPriceGem2 &&
           record.Gem3 >= cannon.CannonPriceGem3 && record.Gem4 >= cannon.CannonPriceGem4;
}

}  // namespace

Bot::Bot(GameScene& game, int games, float frameSeconds)
    : game_(game), games_(games), frameSeconds_(frameSeconds), planner_(game) {}

void Bot::BeforeFrame() {
    TrackRounds();
    // A service screen replaces a drag or control tap in progress, but not a running TapGesture:
    // that may be the closing tap itself, and restarting it each frame would keep it from
    // completing.
    if (game_.ServiceScreenShowing() && !std::holds_alternative<TapGesture>(gesture_)) {
        DismissServiceScreen();
    }
    if (ContinueGesture() || ContinuePlannedTaps()) {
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
    // The first enabled control in this order is tapped. If none is enabled yet, no gesture is set
    // and the next frame looks again.
    for (const std::string_view name : {"AdClose", "ServiceClose", "RateNotNow"}) {
        const platform::ServiceScreen::Control* control = screen->FindControl(name);
        if (control != nullptr && control->enabled) {
            const platform::UiVector centre = control->rect.center();
            gesture_ = TapGesture({centre.x, centre.y, 0.0f});
            return;
        }
    }
}

bool Bot::ContinuePlannedTaps() {
    if (planned_.empty()) {
        return false;
    }
    // An entry leaves the queue once its gesture has started; BeforeFrame then finishes that
    // gesture before the next entry is looked up. Misses are counted per entry, and the 121st in a
    // row drops the whole queue, since later taps rely on the screens that earlier ones open.
    const PlannedTap next = planned_.front();
    if (TapControl(next.name, next.argument)) {
        planned_.pop_front();
        plannedTapWaits_ = 0;
    } else if (++plannedTapWaits_ > kMaxPlannedTapWaits) {
        planned_.clear();  // the control never came up: play on without it
        plannedTapWaits_ = 0;
    }
    return true;
}

// The cheapest cannon the player does not own and can afford, bought through the shop.
bool Bot::PlanCannonPurchase() {
    if (game_.cannonController == nullptr) {
        return false;
    }
    const UserModel record = CurrentRecord();
    const Cannon* cheapest = nullptr;
    for (const Cannon* cannon : game_.cannonController->cannons) {
        // The strict comparison keeps the earlier cannon in the list when two totals are equal.
        if (cannon != nullptr && !DatabaseHelper::Owns(record, cannon->CannonId) &&
            Affordable(record, *cannon) &&
            (cheapest == nullptr || TotalPrice(*cannon) < TotalPrice(*cheapest))) {
            cheapest = cannon;
        }
    }
    if (cheapest == nullptr) {
        return false;
    }
    ++cannonsBought_;
    gemsSpent_ += TotalPrice(*cheapest);
    // The order follows the screens: open the shop, pick the cannon by its id, answer the dialog,
    // go back.
    planned_ = {{"SkinsButton", ""},
                {"SureModal", std::to_string(cheapest->CannonId)},
                {"DialogButton", "1"},
                {"SkinsBackButton", ""}};
    return true;
}

bool Bot::BlockOneStepFromTheLine() const {
    const GameContent::Field& field = game_.content().field;
    // Compares a block's top edge after one more rise with the line's lower edge. With a line at 4
    // of height 1, a row step of 1 and blocks of size 1, the edge is 3.5, and a block at 2 reaches
    // 2 + 1 + 0.5 = 3.5, which counts.
    const float line = field.endLineY - field.endLineHeight * 0.5f;
    for (const platform::GameObject* block : game_.scene().FindGameObjectsWithTag("Obstacle")) {
        if (block->position().y + fixed::kRowStep + field.blockSize * 0.5f >= line) {
            return true;
        }
    }
    return false;
}

// Skill 3 clears the screen: worth its coins when the next rise would end the game.
bool Bot::PlanSkillThree() {
    const SkillManager* skills = game_.skillManager;
    const ObjectDestroyer* catcher = game_.objectDestroyer;
    if (skills == nullptr || catcher == nullptr || catcher->skillUsedRound ||
        DatabaseHelper::GetCoin() < skills->Skill3Price || !BlockOneStepFromTheLine()) {
        return false;
    }
    // Checked before the counters change, so a button that cannot be tapped now adds nothing to
    // the spending.
    if (!FindTapTarget(game_.ui(), "InGameSkillsButton").ok()) {
        return false;
    }
    ++skillsUsed_;
    coinsSpent_ += skills->Skill3Price;
    planned_ = {{"InGameSkillsButton", ""}, {"UseSkill3", ""}};
    return true;
}

bool Bot::ContinueGesture() {
    // The idle state reports false, and a gesture that ends is reset to idle below, so false means
    // the frame is free for something else.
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
    // Comes before the finished() test, although that stays false while abandoning_ is set,
    // because the abandoned game already has its result and must still be left by taps.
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
        // One purchase is planned per pass; when its taps are done, Decide returns here and may
        // plan another before starting.
        if (PlanCannonPurchase()) {
            return;
        }
        // Taken when no purchase is left to plan, so gems paid in the shop do not show up as a
        // loss in the coming game's result.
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
    // Measured from the last round change seen by TrackRounds. The result is stored at once;
    // leaving the game takes further frames.
    if (game_.scene().time().time() - roundStartedAt_ > kStuckRoundSeconds) {
        FinishGame(true);
        abandoning_ = true;
        return;
    }
    if (!game_.gameManager->gameIsOver && WhyAimingIsClosed(game_).empty()) {
        if (PlanSkillThree()) {
            return;
        }
        Aim();
        return;
    }
    const Control* control = game_.control;
    // Aim arms this flag once per shot. The tap waits until shooting is closed and the speed
    // button shows, and clearing the flag first keeps it to one tap per volley.
    if (speedTapDue_ && control != nullptr && !control->canShoot && Shown(control->speedButton)) {
        speedTapDue_ = false;
        TapField();  // any touch during a volley presses the speed button
    }
}

// Keeps no step counter: each call reads the screen, so pause leads to home, and home to a game no
// longer started. If the end screen turns up on the way, the restart button leads out instead.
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
    // With changes at 10 s and 24 s of game time, the round between them counts as 14 s.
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

bool Bot::TapControl(std::string_view name, std::string_view argument) {
    const TapTarget target = FindTapTarget(game_.ui(), name, argument);
    if (!target.ok()) {
        return false;  // not on screen yet: looked for again next frame
    }
    // The gesture gets its first step in this same frame, and the result tells whether it is under
    // way.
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
    // Already set when the bot tapped start itself; a game that was running beforehand gets its
    // base record here.
    if (!recordTaken_) {
        recordAtStart_ = CurrentRecord();
        recordTaken_ = true;
    }
    inGame_ = true;
    speedTapDue_ = false;
    // Starting from the current counter keeps a game joined midway from registering a round change
    // at once.
    roundsSeen_ = game_.objectDestroyer != nullptr ? game_.objectDestroyer->roundCounterer : 0;
    roundStartedAt_ = game_.scene().time().time();
    longestRound_ = 0.0;
}

void Bot::FinishGame(bool abandoned) {
    TrackRounds();
    // The last round has no change to close it, so its time up to now is compared as well.
    longestRound_ = std::max(longestRound_, game_.scene().time().time() - roundStartedAt_);
    const UserModel record = CurrentRecord();
    GameResult result;
    result.rounds = game_.objectDestroyer != nullptr ? game_.objectDestroyer->roundCounterer : 0;
    result.score = game_.scoreManager != nullptr ? game_.scoreManager->score : 0;
    // What play credited: the change of the record plus what the bot spent on skills.
    result.coins = record.Coin - recordAtStart_.Coin + coinsSpent_;
    result.gems = {record.Gem1 - recordAtStart_.Gem1, record.Gem2 - recordAtStart_.Gem2,
                   record.Gem3 - recordAtStart_.Gem3, record.Gem4 - recordAtStart_.Gem4};
    result.longestRound = longestRound_;
    result.abandoned = abandoned;
    result.cannonsOwned = static_cast<int>(record.HaveCannons.size());
    result.skillsUsed = skillsUsed_;
    result.coinsSpent = coinsSpent_;
    result.cannonsBought = cannonsBought_;
    result.gemsSpent = gemsSpent_;
    // Zeroed here and not in BeginGame, because cannons bought on the start screen before then
    // belong to the next game's result.
    skillsUsed_ = coinsSpent_ = cannonsBought_ = gemsSpent_ = 0;
    results_.push_back(result);
    inGame_ = false;
    recordTaken_ = false;
}

void Bot::Aim() {
    // Without a free point to touch nothing is armed, and PlayRound tries again on a later frame
    // while aiming stays open.
    const std::optional<platform::Vector3> point = FreeFieldPoint(game_.ui());
    if (!point) {
        return;
    }
    gesture_ = AimGesture(planner_.ChooseAngle(), *point, frameSeconds_);
    speedTapDue_ = true;
    ContinueGesture();
}

}  // namespace skyvolley
