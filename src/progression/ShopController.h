#pragma once

#include "platform/Component.h"

namespace skyvolley {

// The gem exchange: coins for gems of each kind, one button per kind and amount.
class ShopController : public platform::Component {
  public:
    // The coin price of one gem of each kind, fixed for the life of the component.
    const int gem1Price = 3;
    const int gem2Price = 4;
    const int gem3Price = 6;
    const int gem4Price = 12;

    void BuyGem1(int count);
    void BuyGem2(int count);
    void BuyGem3(int count);
    void BuyGem4(int count);

    // The coin price of one gem of kind 1 to 4; 0 for any other kind.
    int PriceOf(int gemKind) const;

  private:
    void BuyGems(int gemKind, int count);
};

}  // namespace skyvolley
