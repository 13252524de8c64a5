#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace platform {
class Label;
class Localization;
}  // namespace platform

namespace skyvolley {

// The cannon shop screen: owned, locked and affordable cannons and the ready-to-buy badge.
class SkinManager : public platform::Component {
  public:
    // Parallel per slot: index i of every array belongs to the same shop slot. The name of a
    // slot's locked image, without "LockedImage", is its cannon's id.
    std::vector<platform::GameObject*> lockedSkinImages;
    std::vector<platform::GameObject*> requiredGem1s;
    std::vector<platform::GameObject*> requiredGem2s;
    std::vector<platform::GameObject*> requiredGem3s;
    std::vector<platform::GameObject*> requiredGem4s;
    std::vector<platform::GameObject*> ownedSkinImages;
    platform::GameObject* notEnoughTokensText = nullptr;  // a label with an animation player
    platform::GameObject* readyForBuyCountImage = nullptr;
    platform::Label* readyForBuyCountText = nullptr;
    // The first: the price in that gem is covered; the second: it is not.
    std::array<std::string, 2> stateSprites{"price.covered", "price.missing"};
    // The string tables; without them a text shows its entry name.
    const platform::Localization* localization = nullptr;

    void Start() override;
    void SkinCheck();
    void CheckForBuy();
    void NotEnoughtCoin();

  private:
    platform::Routine NnttextActiveFalse();
};

}  // namespace skyvolley
