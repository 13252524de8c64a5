#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace platform {
class Button;
class Light;
}  // namespace platform

namespace skyvolley {

class AdManager;
class AudioManager;
class CameraShake;
class CannonController;
class GameManager;
class ObjectDestroyer;
class ScoreManager;

// What the scene assembly wires into SkillManager; it checks that every one is set.
struct SkillManagerReferences : platform::References {
    platform::Reference<GameManager> gameManager{this, "gameManager"};
    platform::Reference<ScoreManager> scoreManager{this, "scoreManager"};
    platform::Reference<CannonController> cannonController{this, "cannonController"};
    platform::Reference<AudioManager> audioManager{this, "audioManager"};
    platform::Reference<platform::Light> directionalLight{this, "directionalLight"};
    platform::Reference<CameraShake> cameraShake{this, "cameraShake"};
    platform::Reference<ObjectDestroyer> objectDestroyer{this, "objectDestroyer"};
    platform::TemplateReference skill1Particle{this, "skill1Particle"};
    platform::TemplateReference skill2Particle{this, "skill2Particle"};
    platform::TemplateReference skill4Particle{this, "skill4Particle"};
    platform::TemplateReference bulletSkill2{this, "bulletSkill2"};
    platform::Reference<platform::Button> skillButton{this, "skillButton"};
    platform::Reference<platform::Button> skill1Button{this, "skill1Button"};
    platform::Reference<platform::Button> skill2Button{this, "skill2Button"};
    platform::Reference<platform::Button> skill3Button{this, "skill3Button"};
    platform::Reference<platform::Button> skill4Button{this, "skill4Button"};
    platform::Reference<platform::GameObject> skill1PriceUI{this, "skill1PriceUI"};
    platform::Reference<platform::GameObject> skill2PriceUI{this, "skill2PriceUI"};
    platform::Reference<platform::GameObject> skill3PriceUI{this, "skill3PriceUI"};
    platform::Reference<platform::GameObject> skill4PriceUI{this, "skill4PriceUI"};
    platform::Reference<platform::GameObject> skill1WatchAdUI{this, "skill1WatchAdUI"};
    platform::Reference<platform::GameObject> skill2WatchAdUI{this, "skill2WatchAdUI"};
    platform::Reference<platform::GameObject> skill3WatchAdUI{this, "skill3WatchAdUI"};
    platform::Reference<platform::GameObject> skill4WatchAdUI{this, "skill4WatchAdUI"};
    platform::Reference<AdManager> adManager{this, "adManager"};
};

// The four in-game skills behind the skills panel, one per round: paid with coins, or with the
// skill video when the balance is too low.
class SkillManager : public platform::Component, public SkillManagerReferences {
  public:
    static inline int Skill4IsActiveRound = 0;

    // Skill 4 doubles collected gems for this many rounds.
    static constexpr int kSkill4Rounds = 10;
    // The light while a strike flashes, and at rest.
    static constexpr float kFlashIntensity = 20.0f;
    static constexpr float kRestIntensity = 1.0f;

    int Skill1Price = 0;
    int Skill2Price = 0;
    int Skill3Price = 0;
    int Skill4Price = 0;
    int skillManagerRequestRewardSkill = 0;

    void UseSkill1();
    void UseSkill2();
    void UseSkill3();
    void UseSkill4();
    void UseSkillWithRewardedAd();
    void ArrangeSkillButtonPriceUIStatus();

    // The price of skill 1 to 4; 0 for any other number.
    int PriceOf(int skill) const;

  private:
    platform::Routine LightNormal();
    platform::Routine CheckScreenObtacklesAndNextRound();

    // The guards and the pay-or-watch path shared by skills 1 to 3; true when the skill was
    // paid for and its own effect is due.
    bool PayForStrike(int skill);
    void AskForSkillVideo(int skill);
    void CloseSkillsPanel();
    void FlashLight();
    void StrikeBlocksOnScreen(int damage);
    // A skill's burst, only while the effects switch is on; it goes after `seconds`.
    platform::GameObject* PlayBurst(const platform::Template& effect, platform::Vector3 position,
                                    platform::GameObject* parent, float seconds);
    platform::GameObject* Pool() const;
};

}  // namespace skyvolley
