#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/Scene.h"
#include "platform/Vector3.h"

namespace skyvolley {

class GameManager;

// What the scene assembly wires into Spawner; it checks that every one is set.
struct SpawnerReferences : platform::References {
    platform::TemplateReference token{this, "token"};
    platform::TemplateReference powerUp{this, "powerUp"};
    platform::Reference<platform::GameObject> gameObjectPool{this, "gameObjectPool"};
    platform::Reference<GameManager> gameManager{this, "gameManager"};
};

// Lays a new row at the entry side of the field, on every other call.
class Spawner : public platform::Component, public SpawnerReferences {
  public:
    std::vector<platform::Template> obstacles;  // block template per map
    std::vector<platform::Vector3> spawnPositions;
    int tokenFrequency = 3;
    int powerUpFrequency = 3;
    int obtacleFrequency = 3;
    float difficultLevel = 0.58f;
    bool canSpawn = true;

    void Spawn();

  private:
    void LaySlot(const platform::Vector3& slot, int mapIndex, int totalBallCount);
};

}  // namespace skyvolley
