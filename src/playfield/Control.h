#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Vector3.h"

namespace platform {
class Label;
struct Touch;
}  // namespace platform

namespace skyvolley {

class AudioManager;
class Cannon;
class CannonController;

// The aiming component on the cannon's pivot: turns the cannon with the first touch, fires a
// volley when it lifts, and keeps the round's ball counters and their labels.
class Control : public platform::Component {
  public:
    Control();

    platform::GameObject* speedButton = nullptr;
    platform::GameObject* gameObjectPool = nullptr;
    platform::GameObject* skillsButton = nullptr;
    platform::GameObject* inGameSkillsPanel = nullptr;
    platform::GameObject* inGameMapButton = nullptr;
    platform::GameObject* inGameMapPanel = nullptr;
    platform::Label* ballCounterText = nullptr;
    platform::Label* totalBallText = nullptr;
    float phoneSpeed = 0.5f;
    float reloadTime = 0.1f;
    int countOfBalls = 1;
    int countOfPowerUps = 0;
    // The touch as seen at the last frame of a drag; only its screen x is used.
    std::optional<platform::Vector3> initTouch;
    bool touching = false;
    bool canShoot = false;
    platform::GameObject* trajectory = nullptr;
    CannonController* cannonContoller = nullptr;
    const Cannon* activeCannon = nullptr;
    int tempBallCount = 0;
    int totalBallCount = 0;
    int shootableBalls = 0;
    platform::GameObject* maxBallCountText = nullptr;
    std::string fixInGameSkillButtonSprite = "button.skills";
    std::string fixInGameMapButtonSprite = "button.map";
    AudioManager* audioManager = nullptr;

    void Start() override;
    void Update() override;

    void Shoot();
    void CanShootAgain();
    void UpdateBalls();
    void UpdateBallCounterText();
    void SpeedButton();
    void PlayShootEffect();
    void FixCannonPosition();
    void FixInGameButtonSprites();

  private:
    void HandleAimingTouch(const platform::Touch& touch);
    void Aim(const platform::Touch& touch);
    void StartVolley();
};

}  // namespace skyvolley
