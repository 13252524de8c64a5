#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/Scene.h"
#include "progression/Cannon.h"

namespace skyvolley {

class Control;

// What the scene assembly wires into CannonController; it checks that every one is set.
struct CannonControllerReferences : platform::References {
    platform::TemplateReference setCannonParticle{this, "setCannonParticle"};
    platform::Reference<platform::GameObject> BallImageBg{this, "BallImageBg"};
    // The review prompt's object, created after the first confirmed cannon choice.
    platform::TemplateReference RewiewManager{this, "RewiewManager"};
};

// The cannon catalogue on the aiming pivot's first child: which cannon is active, showing it,
// and the confirm-then-buy-or-select flow of the shop.
class CannonController : public platform::Component, public CannonControllerReferences {
  public:
    std::vector<Cannon*> cannons;  // shop order; at least one

    // A cannon with every number 0, returned when the active id is in no catalogue entry.
    // It lives as long as the catalogue, so callers may keep the reference for a frame.
    const Cannon& GetActiveCannon();
    void InitActiveCannon();
    const Cannon& GetCannonById(int cannonId) const;
    // False for the blank description: a cannon that has no object of its own to show.
    bool IsCatalogueEntry(const Cannon* cannon) const;

    // The shop's confirm-then-buy-or-select flow. Not built yet: it needs the cannon buying
    // rules of DatabaseHelper (BuyNewCannon, SetActiveCannon), which do not exist so far.
    // Declared only; nothing may bind or call these until they are defined.
    void SureModal(int cannonId);
    void BuyOrSelectCannon(int cannonId);

  private:
    void ShowSelectEffect();
    void InAppRewiewRequestForBuyProcess();
    Control* AimingComponent() const;
    Cannon blankCannon_;
};

}  // namespace skyvolley
