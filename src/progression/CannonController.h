#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/References.h"
#include "platform/Scene.h"
#include "progression/Cannon.h"

namespace platform {
class Localization;
class ModalDialog;
}  // namespace platform

namespace skyvolley {

class AudioManager;
class Control;
class ScoreManager;
class SkinManager;

// What the scene assembly wires into CannonController; it checks that every one is set.
struct CannonControllerReferences : platform::References {
    platform::TemplateReference setCannonParticle{this, "setCannonParticle"};
    platform::Reference<platform::GameObject> BallImageBg{this, "BallImageBg"};
    // Creating a copy asks the app store for a review.
    platform::TemplateReference RewiewManager{this, "RewiewManager"};
    // The confirmation is asked through the scene's modal dialog, in the player's language.
    platform::Reference<platform::ModalDialog> modalDialog{this, "modalDialog"};
    platform::Reference<const platform::Localization> localization{this, "localization"};
};

// The cannon catalogue on the aiming pivot's first child: which cannon is active, showing it,
// and the confirm-then-buy-or-select flow of the shop.
class CannonController : public platform::Component, public CannonControllerReferences {
  public:
    std::vector<Cannon*> cannons;  // shop order; at least one

    // The preference key that remembers the first confirm press of the player's life.
    static constexpr std::string_view kReviewRequestKey = "InAppRewiewRequestForBuyProcess";
    // The buy-or-select effect plays this long under BallImageBg.
    static constexpr float kSelectEffectSeconds = 3.0f;

    // A cannon with every number 0, returned when the active id is in no catalogue entry.
    // It lives as long as the catalogue, so callers may keep the reference for a frame.
    const Cannon& GetActiveCannon();
    void InitActiveCannon();
    const Cannon& GetCannonById(int cannonId) const;
    // False for the blank description: a cannon that has no object of its own to show.
    bool IsCatalogueEntry(const Cannon* cannon) const;

    // The shop's confirm-then-buy-or-select flow: the dialog's button 0 dismisses it, button 1
    // (reading as the dialog's title) buys or selects the cannon.
    void SureModal(int cannonId);
    void BuyOrSelectCannon(int cannonId);

  private:
    void ShowSelectEffect();
    void InAppRewiewRequestForBuyProcess();
    Control& AimingComponent() const;
    AudioManager& Audio() const;
    SkinManager& Shop() const;
    ScoreManager& Score() const;
    std::string UiText(std::string_view entry) const;
    Cannon blankCannon_;
};

}  // namespace skyvolley
