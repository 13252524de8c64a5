/*
 * Keeps the running score and the coin and gem balances in step with the labels, sounds and pulses
 * that show them. A coin or gem is registered as a flight when it leaves its source, and landing
 * removes the flight and either credits it or, if it was already paid, only shows it. Paying
 * flights early marks them in the shared flight map, so the same item is not credited twice. Once
 * the game is over, credits are refused and the paid flights still in the map are reversed.
 */
#include "progression/ScoreManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "flow/GeneralHelper.h"
#include "flow/RunCredits.h"
#include "flow/SaturatingAdd.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/ui/Label.h"
#include "progression/CannonController.h"
#include "progression/SkillManager.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

void Show(platform::Label& label, std::string text) {
    label.text = std::move(text);
}

void Show(platform::Label& label, int number) {
    Show(label, std::to_string(number));
}

platform::AnimationPlayer* AnimationOf(const platform::Label& label) {
    return label.gameObject().GetComponent<platform::AnimationPlayer>();
}

// The counters pulse when their label's object has the clip; a label without one stays still.
void PlayDefaultClip(platform::AnimationPlayer* animation) {
    if (animation != nullptr) {
        animation->Play();
    }
}

}  // namespace

ScoreManager::ScoreManager() {
    // The timer finds the method by this string, so it must match the name passed to Invoke in
    // IncrementScoreContinously.
    RegisterInvokable("IncrementScoreContinously", &ScoreManager::IncrementScoreContinously);
}

void ScoreManager::Start() {
    // Until this runs both pointers are null, and PlayDefaultClip then does nothing.
    scoreTextAnim = AnimationOf(*scoreText);
    tokenTextAnim = AnimationOf(*tokenText);
    Show(*tokenText, DatabaseHelper::GetCoin());
}

bool ScoreManager::GameIsOver() const {
    return scene().RequireObjectOfType<GameManager>("ScoreManager").gameIsOver;
}

AudioManager& ScoreManager::Audio() const {
    return scene().RequireObjectOfType<AudioManager>("ScoreManager");
}

void ScoreManager::IncrementScore(int value) {
    if (!GameIsOver()) {
        score = SaturatingAdd(score, value);
        Show(*scoreText, GeneralHelper::FormatNumber(score));
    }
    // The pulse and sound also play after the game is over, when the score itself stays unchanged.
    PlayDefaultClip(scoreTextAnim);
    Audio().ScoreSound();
}

void ScoreManager::IncrementScoreContinously() {
    if (GameIsOver()) {
        return;  // arming nothing ends the chain
    }
    // Each run arms the next one a second later, so a single first call adds 1 point per second
    // until the game ends.
    Invoke("IncrementScoreContinously", 1.0f);
    score = SaturatingAdd(score, 1);
    Show(*scoreText, score);
}

void ScoreManager::IncrementToken() {
    if (CreditCoin()) {
        ShowLandedCoin();
    }
}

bool ScoreManager::CreditCoin() {
    if (GameIsOver()) {
        return false;
    }
    RunCredits::Credit(RunCredits::kCoin, 1);
    ++coinsThisGame;
    return true;
}

void ScoreManager::ShowLandedCoin() {
    Show(*tokenText, DatabaseHelper::GetCoin());
    Audio().CoinSound();
    // The skill buttons switch between price and video as the balance crosses a price.
    scene().RequireObjectOfType<SkillManager>("ScoreManager").ArrangeSkillButtonPriceUIStatus();
}

// Adds a whole amount straight to the stored balance; unlike the single-coin overload it leaves
// coinsThisGame alone.
void ScoreManager::IncrementToken(int countOfToken) {
    if (GameIsOver()) {
        return;
    }
    DatabaseHelper::AddCoin(countOfToken);
    Show(*tokenText, DatabaseHelper::GetCoin());
    PlayDefaultClip(tokenTextAnim);
    Audio().CoinSound();
}

void ScoreManager::IncrementGem(int gemType) {
    if (GameIsOver()) {
        return;
    }
    CreditGem(gemType);
    ShowLandedGem();
}

bool ScoreManager::CreditGem(int gemType) {
    if (GameIsOver() || !AddGems(gemType, 1)) {
        return false;  // a kind outside 1 to 4 credits nothing; the labels still refresh
    }
    ++gemsThisGame;
    return true;
}

bool ScoreManager::AddGems(int gemType, int amount) {
    // The range test comes first, so the coin kind 0 can't reach the credit call as a gem.
    return gemType >= 1 && gemType <= 4 && RunCredits::Credit(gemType, amount);
}

void ScoreManager::ShowLandedGem() {
    UpdateTokenText();
    Audio().CollectGemSound();
}

ScoreManager::FlightId ScoreManager::SendCoin() {
    flights_.emplace(nextFlight_, Flight{kCoin, false});
    // Returns the id just stored, then advances: the first flight gets 1, the next 2. Ids are not
    // reused after a clear, so a late landing can't match a newer flight.
    return nextFlight_++;
}

ScoreManager::FlightId ScoreManager::SendGem(int gemType) {
    flights_.emplace(nextFlight_, Flight{gemType, false});
    return nextFlight_++;
}

void ScoreManager::Update() {
    if (!flights_.empty() && GameIsOver()) {
        TakeBackPaidFlights();
    }
}

void ScoreManager::Land(FlightId flight) {
    const auto found = flights_.find(flight);
    if (found == flights_.end()) {
        return;  // a flight of a game that has been cleared
    }
    // Copied because the erase below invalidates the iterator.
    const Flight landed = found->second;
    flights_.erase(found);
    if (!landed.paid) {
        // An unpaid flight takes the normal path, which does its own game-over check.
        landed.kind == kCoin ? IncrementToken() : IncrementGem(landed.kind);
    } else if (GameIsOver()) {
        TakeBack(landed.kind);  // it lands after the game ended, which credits nothing
    } else {
        landed.kind == kCoin ? ShowLandedCoin() : ShowLandedGem();
    }
}

void ScoreManager::PayFlightsInTheAir() {
    for (auto& [id, flight] : flights_) {
        if (!flight.paid) {
            // A refused credit leaves the flight unpaid, so landing still handles it. For a gem of
            // kind 2, success raises gemsThisGame by 1 now, and Land later only refreshes the
            // labels and plays the sound.
            flight.paid = flight.kind == kCoin ? CreditCoin() : CreditGem(flight.kind);
        }
    }
}

void ScoreManager::TakeBackPaidFlights() {
    for (auto& [id, flight] : flights_) {
        if (flight.paid) {
            TakeBack(flight.kind);
            // Clearing the mark keeps Update from reversing the same flight again on the next
            // frame.
            flight.paid = false;
        }
    }
}

void ScoreManager::TakeBack(int kind) {
    if (kind == kCoin) {
        RunCredits::Credit(RunCredits::kCoin, -1);
        --coinsThisGame;
    } else if (AddGems(kind, -1)) {
        --gemsThisGame;
    }
    UpdateTokenText();
}

void ScoreManager::ForgetFlights() {
    // Must precede the clear, which would discard the marks telling which credits to reverse.
    TakeBackPaidFlights();
    flights_.clear();
}

void ScoreManager::DecrementToken(int decreaseValue) {
    // Negating the most negative int would overflow; the record saturates either way.
    const std::int64_t amount = -static_cast<std::int64_t>(decreaseValue);
    // For the lowest int, -2147483648, the negated 2147483648 is clamped to 2147483647 before the
    // cast.
    DatabaseHelper::AddCoin(static_cast<int>(std::clamp<std::int64_t>(
        amount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    Show(*tokenText, DatabaseHelper::GetCoin());
}

void ScoreManager::UpdateTokenText() {
    // With no stored record, the labels show the first-login values.
    const UserModel record =
        DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
    Show(*tokenText, record.Coin);
    Show(*gem1Text, record.Gem1);
    Show(*gem2Text, record.Gem2);
    Show(*gem3Text, record.Gem3);
    Show(*gem4Text, record.Gem4);
    Show(*damageText, scene()
                          .RequireObjectOfType<CannonController>("ScoreManager")
                          .GetActiveCannon()
                          .CannonDamage);
}

void ScoreManager::ClearScoreText() {
    // Blanks only the label; score keeps its value.
    Show(*scoreText, std::string());
}

platform::GameObject* ScoreManager::GemIcon(int gemType) const {
    switch (gemType) {
        case 1:
            return gem1Icon;
        case 2:
            return gem2Icon;
        case 3:
            return gem3Icon;
        case 4:
            return gem4Icon;
        default:
            return nullptr;
    }
}

const platform::Template* ScoreManager::GemTemplate(int gemType) const {
    switch (gemType) {
        case 1:
            return &gem1Object.get();
        case 2:
            return &gem2Object.get();
        case 3:
            return &gem3Object.get();
        case 4:
            return &gem4Object.get();
        default:
            return nullptr;
    }
}

}  // namespace skyvolley
