#include "app/layout/UiBuilder.h"

namespace skyvolley {

void UiBuilder::BuildCannonsPanel(GameObject& root) {
    GameObject& panel = PanelShell("CannonsPanel", &root);
    Name("cannonsPanel", panel);
    Text("CannonsTitle", &panel, {0, 40, 1080, 120}, "CANNONS", 80.0f, true);
    // Where the chosen cannon is shown, and where its selection effect plays.
    GameObject& display = Picture("BallImageBg", &panel, {290, 200, 500, 500}, "panel.display");
    Name("BallImageBg", display);
    Label& notEnough = Text("NotEnoughTokensText", &panel, {90, 740, 900, 80}, "", 44.0f, true);
    notEnough.color = Color::FromBytes(255, 96, 96);
    notEnough.gameObject().AddComponent<platform::AnimationPlayer>();
    notEnough.gameObject().SetActive(false);
    Name("notEnoughTokensText", notEnough.gameObject());
    CaptionBelow(ButtonFor("CannonsGemExchangeButton", &panel, {430, 1280, 220, 220}, "button.gems",
                           "ShopPanelActivation", Game(&GameManager::ShopPanelActivation)),
                 "GEMS");
    ButtonFor("SkinsBackButton", &panel, {290, 1520, 500, 140}, "button.back", "SkinsBackButton",
              Game(&GameManager::SkinsBackButton), "BACK");
}

}  // namespace skyvolley
