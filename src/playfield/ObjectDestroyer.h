#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

namespace platform {
class Button;
class Collider;
}  // namespace platform

namespace skyvolley {

class GameManager;
class MapManager;

// The catcher at the end of the balls' path: removes and counts balls, and runs the round
// change once the whole volley is in.
class ObjectDestroyer : public platform::Component {
  public:
    ObjectDestroyer();

    int countOfDestroyedBalls = 0;
    int countOfDestroyedPowerUps = 0;
    int roundCounterer = 0;
    bool skillUsedRound = false;
    // The last volley came back after the game was lost; a revive opens aiming again.
    bool volleyEndedAfterGameOver = false;
    GameManager* gameManager = nullptr;
    MapManager* mapManager = nullptr;
    platform::Button* skillButton = nullptr;

    void OnTriggerEnter(platform::Collider& other) override;
    void NextRound();

  private:
    GameManager* Game();
    void TestEndOfRound();
    void EndVolleyAfterGameOver();
    void CountDownSkill4(GameManager* game);
    platform::Routine RoundVoiceLater();
};

}  // namespace skyvolley
