#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace platform {
class FaderGroup;
class ParticleEffect;
}  // namespace platform

namespace skyvolley {

class AudioManager;
class MapStep;
class ScoreManager;

// Changes the play field's map as the score passes the change steps, and lights the steps of
// the map panel's bar.
class MapManager : public platform::Component {
  public:
    static inline int currentActiveStepIndex = -1;

    ScoreManager* scoreManager = nullptr;
    AudioManager* audioManager = nullptr;
    std::vector<MapStep*> steps;
    std::vector<std::string> mapBackgrounds;  // the picture of map 0, 1, 2, ...
    platform::GameObject* backgroundImage = nullptr;
    platform::FaderGroup* flashEffect = nullptr;
    platform::ParticleEffect* mapChangeParticle = nullptr;

    void CheckMapChange(bool canEffect);
    void ArrangeMapSteps();

  private:
    std::vector<MapStep*> GetMapChangeSteps() const;
    int CurrentScore();
    void ShowMap(int index, const std::vector<MapStep*>& changeSteps);
    void PlayChangeEffects(int index);
    platform::Routine FlashEffect(platform::FaderGroup* group, float delay);
};

}  // namespace skyvolley
