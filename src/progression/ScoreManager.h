#pragma once

#include <cstdint>
#include <map>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/Scene.h"

namespace platform {
class AnimationPlayer;
class Label;
}  // namespace platform

namespace skyvolley {

class AudioManager;

// What the scene assembly wires into ScoreManager; it checks that every one is set.
struct ScoreManagerReferences : platform::References {
    platform::Reference<platform::Label> scoreText{this, "scoreText"};
    platform::Reference<platform::Label> tokenText{this, "tokenText"};
    platform::Reference<platform::Label> gem1Text{this, "gem1Text"};
    platform::Reference<platform::Label> gem2Text{this, "gem2Text"};
    platform::Reference<platform::Label> gem3Text{this, "gem3Text"};
    platform::Reference<platform::Label> gem4Text{this, "gem4Text"};
    platform::Reference<platform::Label> damageText{this, "damageText"};
    platform::Reference<platform::GameObject> gem1Icon{this, "gem1Icon"};
    platform::Reference<platform::GameObject> gem2Icon{this, "gem2Icon"};
    platform::Reference<platform::GameObject> gem3Icon{this, "gem3Icon"};
    platform::Reference<platform::GameObject> gem4Icon{this, "gem4Icon"};
    platform::TemplateReference gem1Object{this, "gem1Object"};
    platform::TemplateReference gem2Object{this, "gem2Object"};
    platform::TemplateReference gem3Object{this, "gem3Object"};
    platform::TemplateReference gem4Object{this, "gem4Object"};
};

// The running game's score and the balance labels; the one way play adds score, coins and
// gems.
class ScoreManager : public platform::Component, public ScoreManagerReferences {
  public:
    ScoreManager();

    int score = 0;
    // What play has credited since the game was cleared: landed coins and gems of every kind.
    int coinsThisGame = 0;
    int gemsThisGame = 0;

    void Start() override;
    void Update() override;

    void IncrementScore(int value);
    void IncrementScoreContinously();
    void IncrementToken();
    void IncrementToken(int countOfToken);
    void IncrementGem(int gemType);
    void DecrementToken(int decreaseValue);

    // A coin or gem on its way to its counter is owed from the moment it leaves its chest or
    // block: it is credited as it lands (through IncrementToken or IncrementGem), unless the
    // game in progress is stored first. The store pays every owed one at once, since the
    // stored field no longer holds what released it, so a kill before it lands loses nothing;
    // the flight then lands with its look and sound only. A game that ends before its paid
    // flights land (lost, or cleared for another) takes them back, as landing after the end
    // credits nothing.
    using FlightId = std::uint64_t;
    FlightId SendCoin();
    FlightId SendGem(int gemType);
    void Land(FlightId flight);
    void PayFlightsInTheAir();
    void ForgetFlights();  // the game is cleared
    void UpdateTokenText();
    void ClearScoreText();

    // The icon and flying-gem template of a gem kind (1 to 4); nullptr otherwise.
    platform::GameObject* GemIcon(int gemType) const;
    const platform::Template* GemTemplate(int gemType) const;

  private:
    static constexpr int kCoin = 0;  // the kind of a coin's flight; gems are 1 to 4

    struct Flight {
        int kind = kCoin;
        bool paid = false;
    };

    bool GameIsOver() const;
    bool CreditCoin();
    bool CreditGem(int gemType);
    static bool AddGems(int gemType, int amount);  // false for a kind outside 1 to 4
    void TakeBackPaidFlights();
    void TakeBack(int kind);
    void ShowLandedCoin();
    void ShowLandedGem();
    AudioManager& Audio() const;
    platform::AnimationPlayer* scoreTextAnim = nullptr;
    platform::AnimationPlayer* tokenTextAnim = nullptr;
    std::map<FlightId, Flight> flights_;
    FlightId nextFlight_ = 1;
};

}  // namespace skyvolley
