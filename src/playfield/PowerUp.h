#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {
struct ContactInfo;
}

namespace skyvolley {

// An extra-ball pickup: +1 ball for the next volleys (up to 20) and an extra ball now.
class PowerUp : public platform::Component {
  public:
    PowerUp();

    platform::Template bullet;
    platform::Template moveUpObject;
    platform::GameObject* gameObjectPool = nullptr;

    void Start() override;
    void OnCollisionEnter(const platform::ContactInfo& contact) override;
    void SpawnBullet();

  private:
    void ShowFlyUpMarker();
    bool hit_ = false;  // the collider goes off at the first hit; later contacts of the same
                        // step are ignored too
};

}  // namespace skyvolley
