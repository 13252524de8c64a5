#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/References.h"
#include "platform/Routine.h"

namespace platform {
class Label;
class Localization;
}  // namespace platform

namespace skyvolley {

// What the scene assembly wires into SkinManager; it checks that every one is set.
struct SkinManagerReferences : platform::References {
    platform::Reference<platform::GameObject> notEnoughTokensText{
        this, "notEnoughTokensText"};  // a label with an animation player
    platform::Reference<platform::GameObject> readyForBuyCountImage{this, "readyForBuyCountImage"};
    platform::Reference<platform::Label> readyForBuyCountText{this, "readyForBuyCountText"};
    platform::Reference<const platform::Localization> localization{this, "localization"};
};

// The cannon shop screen: owned, locked and affordable cannons and the ready-to-buy badge.
class SkinManager : public platform::Component, public SkinManagerReferences {
  public:
    // Parallel per slot: index i of every array belongs to the same shop slot. The name of a
    // slot's locked image, without "LockedImage", is its cannon's id.
    std::vector<platform::GameObject*> lockedSkinImages;
    std::vector<platform::GameObject*> requiredGem1s;
    std::vector<platform::GameObject*> requiredGem2s;
    std::vector<platform::GameObject*> requiredGem3s;
    std::vector<platform::GameObject*> requiredGem4s;
    std::vector<platform::GameObject*> ownedSkinImages;
    // Slot i's mark of the cannon in use, shown on that slot alone.
    std::vector<platform::GameObject*> activeSkinImages;
    // The first: the price in that gem is covered; the second: it is not.
    std::array<std::string, 2> stateSprites{"price.covered", "price.missing"};

    // The cannon a slot's locked-image name names: "12LockedImage" and "LockedImage12" name
    // cannon 12; anything else names none.
    static std::optional<int> SlotCannonId(std::string name);

    void Start() override;
    void SkinCheck();
    void CheckForBuy();
    void NotEnoughtCoin();

  private:
    platform::Routine NnttextActiveFalse();
};

}  // namespace skyvolley
