#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/Scene.h"

namespace platform {
struct ContactInfo;
}

namespace skyvolley {

// What the pickup template sets on every pickup; the template is checked when it builds one.
struct PowerUpReferences : platform::References {
    platform::TemplateReference bullet{this, "bullet"};
    platform::TemplateReference moveUpObject{this, "moveUpObject"};
};

// An extra-ball pickup: +1 ball for the next volleys (up to 20) and an extra ball now.
class PowerUp : public platform::Component, public PowerUpReferences {
  public:
    PowerUp();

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
