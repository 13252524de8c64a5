#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace skyvolley {

// The cannon shop screen: owned, locked and affordable cannons and the ready-to-buy badge.
class SkinManager : public platform::Component {
public:
    platform::GameObject* readyToBuyBadge = nullptr;
    platform::GameObject* notEnoughMessage = nullptr;

    void Start() override;
    void SkinCheck();
    void CheckForBuy();
    void NotEnoughtCoin();
};

}  // namespace skyvolley
