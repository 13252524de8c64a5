/*
 * Builds the gem exchange: a card with four rows, each selling one gem kind singly or by ten,
 * above buttons to the cannons and the start screen. A purchase tap goes through a weak reference
 * to the ShopController operation for that kind, with the amount bound in.
 */
#include <string>

#include "app/layout/UiBuilder.h"
#include "progression/ShopController.h"

namespace skyvolley {

namespace {

// Each gem kind has a row: its gem, and a button selling one gem and one selling ten.
constexpr int kSmallBuy = 1;
constexpr int kLargeBuy = 10;
// Four rows of 280 from 30 down end at 1150, just inside the card's height of 1160.
constexpr float kRowHeight = 280.0f;
constexpr float kRowTop = 30.0f;

// Indexed by gemKind - 1, so the order must follow the gem numbers and gemKind must stay within 1
// to 4.
void (ShopController::*const kBuyGem[])(int) = {&ShopController::BuyGem1, &ShopController::BuyGem2,
                                                &ShopController::BuyGem3, &ShopController::BuyGem4};

}  // namespace

void UiBuilder::BuildShopPanel(GameObject& root) {
    GameObject& panel = PanelShell("ShopPanel", &root);
    Name("shopPanel", panel);
    Text("ShopTitle", &panel, {0, 10, 1080, 90}, "GEM EXCHANGE", 64.0f, true);
    GameObject& card = Card(panel, {60, 120, 960, 1160});
    for (int kind = 1; kind <= 4; ++kind) {
        BuildGemRow(card, kind);
    }
    ButtonFor("ShopCannonsButton", &panel, {140, 1440, 380, 130}, "button.ok", "SkinsButton",
              Game(&GameManager::SkinsButton), "CANNONS");
    // The exchange has no back operation of its own: back goes to the start screen.
    ButtonFor("ShopBackButton", &panel, {560, 1440, 380, 130}, "button.back",
              "StartPanelActivation", Game(&GameManager::StartPanelActivation), "BACK");
}

void UiBuilder::BuildGemRow(GameObject& card, int gemKind) {
    const std::string gem = std::to_string(gemKind);
    const float top = kRowTop + static_cast<float>(gemKind - 1) * kRowHeight;
    Picture("ShopGem" + gem + "Icon", &card, {40, top + 50, 150, 150}, "gem" + gem);
    // The price is read once, while the layout is built, and the cost labels are not recorded for
    // later updates. Without an exchange they show 0. At a price of 20, the buttons would read 20
    // and 200.
    const int price = bind_.gemExchange != nullptr ? bind_.gemExchange->PriceOf(gemKind) : 0;
    float left = 230.0f;
    for (const int count : {kSmallBuy, kLargeBuy}) {
        const std::string amount = std::to_string(count);
        // The amount is given twice: as text for whoever taps the button by handler name and
        // argument, and as the number the handler passes to the purchase. Both come from count, so
        // they agree.
        GameObject& button =
            ButtonWithArgument("BuyGem" + gem + "x" + amount + "Button", &card,
                               {left, top + 40, 330, 170}, "button.ok", "BuyGem" + gem, amount,
                               Call(bind_.gemExchange, kBuyGem[gemKind - 1], count));
        Picture("BuyGem" + gem + "x" + amount + "Gem", &button, {30, 30, 70, 70}, "gem" + gem);
        Text("BuyGem" + gem + "x" + amount + "Count", &button, {100, 22, 200, 80}, "+" + amount,
             56.0f, true, platform::HorizontalAlign::Left);
        Picture("BuyGem" + gem + "x" + amount + "Coin", &button, {70, 102, 44, 44}, "coin");
        Text("BuyGem" + gem + "x" + amount + "Cost", &button, {122, 96, 180, 56},
             std::to_string(price * count), 40.0f, true, platform::HorizontalAlign::Left);
        // The second button starts at 590 and ends at 920, within the card's 960.
        left += 360.0f;
    }
}

}  // namespace skyvolley
