/*
 * Trades coins for gems: the four public buy calls differ only in the gem kind they pass to one
 * shared exchange. That exchange refuses counts below 1, works out the cost and tests it against
 * the balance. It then takes the coins, credits the gems through DatabaseHelper and has
 * ScoreManager refresh the labels. When the coins do not suffice, no balance changes and
 * SkinManager shows its message instead.
 */
#include "progression/ShopController.h"

#include <cstdint>
#include <limits>

#include "flow/DatabaseHelper.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "progression/ScoreManager.h"
#include "progression/SkinManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

// Indexed by gem kind minus 1, so the order must follow the kinds.
constexpr const char* kGemEvents[] = {"gem1_satin_alindi", "gem2_satin_alindi", "gem3_satin_alindi",
                                      "gem4_satin_alindi"};

// Any kind other than 1 to 3 is credited as gem 4, so callers must pass 1 to 4 only.
void AddGems(int gemKind, int count) {
    switch (gemKind) {
        case 1:
            DatabaseHelper::AddGem1(count);
            break;
        case 2:
            DatabaseHelper::AddGem2(count);
            break;
        case 3:
            DatabaseHelper::AddGem3(count);
            break;
        default:
            DatabaseHelper::AddGem4(count);
            break;
    }
}

}  // namespace

int ShopController::PriceOf(int gemKind) const {
    switch (gemKind) {
        case 1:
            return gem1Price;
        case 2:
            return gem2Price;
        case 3:
            return gem3Price;
        case 4:
            return gem4Price;
        default:
            return 0;
    }
}

void ShopController::BuyGem1(int count) {
    BuyGems(1, count);
}
void ShopController::BuyGem2(int count) {
    BuyGems(2, count);
}
void ShopController::BuyGem3(int count) {
    BuyGems(3, count);
}
void ShopController::BuyGem4(int count) {
    BuyGems(4, count);
}

void ShopController::BuyGems(int gemKind, int count) {
    // A count below 1 would pay the player for taking gems away; the panel never asks it.
    if (count < 1) {
        platform::Log::Line("ShopController: refused to exchange " + std::to_string(count) +
                            " gems");
        return;
    }
    // Worked out wide, so a huge count cannot wrap round to an affordable price.
    const std::int64_t cost = static_cast<std::int64_t>(count) * PriceOf(gemKind);
    // Passing both tests keeps the cast to int below exact. 200,000,000 gems of kind 4 cost
    // 2,400,000,000, above the int limit of 2,147,483,647, and end in the same message as a short
    // balance.
    if (DatabaseHelper::GetCoin() < cost || cost > std::numeric_limits<int>::max()) {
        scene().RequireObjectOfType<SkinManager>("ShopController").NotEnoughtCoin();
        return;
    }
    DatabaseHelper::AddCoin(-static_cast<int>(cost));
    scene().RequireObjectOfType<AudioManager>("ShopController").CoinSound();
    AddGems(gemKind, count);
    // Comes after both balance changes, so the labels are refreshed from the final figures.
    scene().RequireObjectOfType<ScoreManager>("ShopController").UpdateTokenText();
    Analytics::LogEvent(kGemEvents[gemKind - 1]);
}

}  // namespace skyvolley
