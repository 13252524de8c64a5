#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/Vector3.h"

namespace platform {
class Label;
struct Touch;
class UiSystem;
}  // namespace platform

namespace skyvolley {

class AudioManager;
class Cannon;
class CannonController;

// What the scene assembly wires into Control; it checks that every one is set.
struct ControlReferences : platform::References {
    platform::Reference<platform::GameObject> speedButton{this, "speedButton"};
    platform::Reference<platform::GameObject> gameObjectPool{this, "gameObjectPool"};
    platform::Reference<platform::GameObject> skillsButton{this, "skillsButton"};
    platform::Reference<platform::GameObject> inGameSkillsPanel{this, "inGameSkillsPanel"};
    platform::Reference<platform::GameObject> inGameMapButton{this, "inGameMapButton"};
    platform::Reference<platform::GameObject> inGameMapPanel{this, "inGameMapPanel"};
    platform::Reference<platform::Label> ballCounterText{this, "ballCounterText"};
    platform::Reference<platform::Label> totalBallText{this, "totalBallText"};
    platform::Reference<platform::GameObject> maxBallCountText{this, "maxBallCountText"};
    platform::Reference<AudioManager> audioManager{this, "audioManager"};
    // The interface the first touch may belong to: a finger that went down on a control
    // (a skill, the pause button) never aims or fires the cannon.
    platform::Reference<const platform::UiSystem> ui{this, "ui"};
};

// The aiming component on the cannon's pivot: turns the cannon with the first touch, fires a
// volley when it lifts, and keeps the round's ball counters and their labels.
class Control : public platform::Component, public ControlReferences {
  public:
    Control();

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
    std::string fixInGameSkillButtonSprite = "button.skills";
    std::string fixInGameMapButtonSprite = "button.map";
    // Runs as the finger lifts to fire, before anything of the volley happens.
    std::function<void()> beforeVolley;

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
    bool fingerOnInterface_ = false;
    void HandleAimingTouch(const platform::Touch& touch);
    void Aim(const platform::Touch& touch);
    void StartVolley();
};

}  // namespace skyvolley
