#pragma once

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/Routine.h"

namespace platform {
class Button;
class Collider;
}  // namespace platform

namespace skyvolley {

class GameManager;
class Control;
class MapManager;

// What the scene assembly wires into ObjectDestroyer; it checks that every one is set.
struct ObjectDestroyerReferences : platform::References {
    platform::Reference<GameManager> gameManager{this, "gameManager"};
    platform::Reference<MapManager> mapManager{this, "mapManager"};
    platform::Reference<platform::Button> skillButton{this, "skillButton"};
};

// The catcher at the end of the balls' path: removes and counts balls, and runs the round
// change once the whole volley is in.
class ObjectDestroyer : public platform::Component, public ObjectDestroyerReferences {
  public:
    ObjectDestroyer();

    // The round voice's wait after a round change; it draws from the random source then.
    static constexpr float kRoundVoiceDelay = 0.75f;

    int countOfDestroyedBalls = 0;
    int countOfDestroyedPowerUps = 0;
    int roundCounterer = 0;
    bool skillUsedRound = false;
    // The last volley came back after the game was lost; a revive opens aiming again.
    bool volleyEndedAfterGameOver = false;

    void OnTriggerEnter(platform::Collider& other) override;
    void NextRound();
    // The voice line of the last round change is still waiting to be drawn.
    bool RoundVoiceDue() const { return roundVoicesDue_ > 0; }
    // A continued game stored before its round's voice line was drawn draws it after the wait.
    void StartRoundVoice();

  private:
    Control& Aiming() const;
    void TestEndOfRound();
    void EndVolleyAfterGameOver();
    void CountDownSkill4();
    platform::Routine RoundVoiceLater();

    int roundVoicesDue_ = 0;
};

}  // namespace skyvolley
