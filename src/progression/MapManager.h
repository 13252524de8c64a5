#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/Routine.h"

namespace platform {
class FaderGroup;
class Label;
class ParticleEffect;
}  // namespace platform

namespace skyvolley {

class AudioManager;
class MapStep;
class ScoreManager;

// What the scene assembly wires into MapManager; it checks that every one is set.
struct MapManagerReferences : platform::References {
    platform::Reference<ScoreManager> scoreManager{this, "scoreManager"};
    platform::Reference<AudioManager> audioManager{this, "audioManager"};
    platform::Reference<platform::GameObject> backgroundImage{this, "backgroundImage"};
    platform::Reference<platform::FaderGroup> flashEffect{this, "flashEffect"};
    platform::Reference<platform::ParticleEffect> mapChangeParticle{this, "mapChangeParticle"};
    // The map bar's line: the score and the next step's threshold.
    platform::Reference<platform::Label> progressText{this, "progressText"};
};

// Changes the play field's map as the score passes the change steps, and lights the steps of
// the map panel's bar.
class MapManager : public platform::Component, public MapManagerReferences {
  public:
    static inline int currentActiveStepIndex = -1;

    std::vector<MapStep*> steps;
    std::vector<std::string> mapBackgrounds;  // the picture of map 0, 1, 2, ...

    void CheckMapChange(bool canEffect);
    void ArrangeMapSteps();
    // How many maps the steps give (the change steps).
    int MapCount() const;
    // Shows map `index` without any effect and makes it the current one: a continued game
    // gets back the map it was on.
    void RestoreMap(int index);

  private:
    std::vector<MapStep*> GetMapChangeSteps() const;
    static std::string ProgressLine(int score, const MapStep* next);
    int CurrentScore();
    void ShowMap(int index, const std::vector<MapStep*>& changeSteps);
    void PlayChangeEffects(int index);
    platform::Routine FlashEffect(platform::FaderGroup* group, float delay);
};

}  // namespace skyvolley
