#include "app/layout/UiBuilder.h"

namespace skyvolley {

void UiBuilder::BuildShopPanel(GameObject& root) {
    GameObject& panel = PanelShell("ShopPanel", &root);
    Name("shopPanel", panel);
    Text("ShopTitle", &panel, {0, 40, 1080, 120}, "GEM EXCHANGE", 80.0f, true);
    CaptionBelow(ButtonFor("ShopCannonsButton", &panel, {430, 1280, 220, 220}, "button.cannons",
                           "SkinsButton", Game(&GameManager::SkinsButton)),
                 "CANNONS");
    // The exchange has no back operation of its own: back goes to the start screen.
    ButtonFor("ShopBackButton", &panel, {290, 1520, 500, 140}, "button.back",
              "StartPanelActivation", Game(&GameManager::StartPanelActivation), "BACK");
}

}  // namespace skyvolley
