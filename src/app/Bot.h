#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/AimPlanner.h"
#include "app/TouchGestures.h"
#include "flow/UserModel.h"

namespace platform {
class GameObject;
}

namespace skyvolley {

class GameScene;

// A player that plays whole games by itself through the touches a player makes. Between games
// it buys the cheapest cannon it can afford through the shop and its dialog; in a game it pays
// for skill 3 when a block is one step from the losing line. It taps the start button, drags the
// cannon to the angle its planner picks, lifts to fire, taps the field once to speed the volley up,
// and taps the restart button on the end screen. It never revives. A round that does not end within
// kStuckRoundSeconds of game time is abandoned through the pause and home buttons, and its game is
// marked so.
//
// A game that is already under way when the bot takes over (paused ones are resumed) is
// played to its end and counts as its first game.
//
// It is driven one frame at a time: call BeforeFrame before every frame of the scene, headless
// or in a window.
class Bot {
  public:
    struct GameResult {
        int rounds = 0;  // round changes of the game
        int score = 0;
        // Credited during the game: the change of the player record from the start button to
        // the end screen.
        int coins = 0;
        std::array<int, 4> gems{};
        double longestRound = 0.0;  // game seconds from one round change to the next
        bool abandoned = false;
        // Cannons owned at the end of the game, and skills the bot paid for during it.
        int cannonsOwned = 1;
        int skillsUsed = 0;
        // Spent by the bot: coins on skills during the game, and cannons bought (with their
        // gems) on the start screen just before it.
        int coinsSpent = 0;
        int cannonsBought = 0;
        int gemsSpent = 0;
    };

    static constexpr double kStuckRoundSeconds = 120.0;

    // frameSeconds: the real length of the frames that will follow.
    Bot(GameScene& game, int games, float frameSeconds);

    void BeforeFrame();

    // All games played, and the last one left for the start or end screen.
    bool finished() const { return static_cast<int>(results_.size()) >= games_ && !abandoning_; }
    const std::vector<GameResult>& results() const { return results_; }
    // Whether a game is under way (from the start tap to its end screen).
    bool inGame() const { return inGame_; }

  private:
    using Gesture = std::variant<std::monostate, ControlTap, AimGesture, TapGesture>;

    bool ContinueGesture();
    void DismissServiceScreen();
    void Decide();
    void PlayRound();
    void LeaveAbandonedGame();
    void TrackRounds();
    bool Shown(const platform::GameObject* object) const;
    bool TapControl(std::string_view name, std::string_view argument = {});
    // Taps planned controls one after another; true while some are left.
    bool ContinuePlannedTaps();
    bool PlanCannonPurchase();
    bool PlanSkillThree();
    bool BlockOneStepFromTheLine() const;
    void TapField();
    void BeginGame();
    void FinishGame(bool abandoned);
    void Aim();

    GameScene& game_;
    int games_;
    float frameSeconds_;
    AimPlanner planner_;
    Gesture gesture_;

    bool inGame_ = false;
    bool abandoning_ = false;
    bool speedTapDue_ = false;
    bool recordTaken_ = false;
    UserModel recordAtStart_;
    int roundsSeen_ = 0;
    double roundStartedAt_ = 0.0;
    double longestRound_ = 0.0;
    std::vector<GameResult> results_;

    struct PlannedTap {
        std::string name;
        std::string argument;
    };
    std::deque<PlannedTap> planned_;
    int plannedTapWaits_ = 0;
    int cannonsBought_ = 0;
    int gemsSpent_ = 0;
    int skillsUsed_ = 0;
    int coinsSpent_ = 0;
};

}  // namespace skyvolley
