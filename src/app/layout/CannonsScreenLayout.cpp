#include <string>

#include "app/layout/UiBuilder.h"
#include "progression/CannonController.h"

namespace skyvolley {

namespace {

// All sixteen slots at once: four columns by four rows.
constexpr int kShopColumns = 4;
constexpr float kSlotWidth = 250.0f;
constexpr float kSlotHeight = 300.0f;
constexpr float kSlotGap = 12.0f;
constexpr float kGridLeft = 22.0f;
constexpr float kGridTop = 110.0f;
// A price mark: the gem's icon, the price figure and the covered / not covered picture.
constexpr float kMarkWidth = 125.0f;
constexpr float kMarkHeight = 50.0f;
constexpr float kMarksTop = 196.0f;

}  // namespace

void UiBuilder::BuildCannonsPanel(GameObject& root) {
    GameObject& panel = PanelShell("CannonsPanel", &root);
    Name("cannonsPanel", panel);
    Text("CannonsTitle", &panel, {0, 10, 1080, 90}, "CANNONS", 64.0f, true);
    // The grid stands on the display, where a bought or selected cannon's effect plays.
    const float rows =
        static_cast<float>((content_.cannons.size() + kShopColumns - 1) / kShopColumns);
    GameObject& display =
        Picture("BallImageBg", &panel,
                {kGridLeft - 8.0f, kGridTop - 8.0f, 1080.0f - 2.0f * (kGridLeft - 8.0f),
                 rows * (kSlotHeight + kSlotGap) - kSlotGap + 16.0f},
                "panel.display");
    Name("BallImageBg", display);
    for (std::size_t slot = 0; slot < content_.cannons.size(); ++slot) {
        BuildShopSlot(panel, slot, content_.cannons[slot]);
    }
    ButtonFor("CannonsGemExchangeButton", &panel, {140, 1440, 380, 130}, "button.ok",
              "ShopPanelActivation", Game(&GameManager::ShopPanelActivation), "GEMS");
    ButtonFor("SkinsBackButton", &panel, {560, 1440, 380, 130}, "button.back", "SkinsBackButton",
              Game(&GameManager::SkinsBackButton), "BACK");
}

// A slot is one button that asks to buy or select its cannon: the cannon's picture and name,
// then either the locked look with its four price marks or the owned marker.
// The not-enough message belongs to no one panel: failing to buy a cannon and failing to buy
// gems show it over whichever of the two panels is open.
void UiBuilder::BuildNotEnoughMessage(GameObject& root) {
    Label& notEnough = Text("NotEnoughTokensText", &root, {90, kCounterBarHeight + 1360, 900, 70},
                            "", 44.0f, true);
    notEnough.color = Color::FromBytes(255, 96, 96);
    notEnough.gameObject().AddComponent<platform::AnimationPlayer>();
    notEnough.gameObject().SetActive(false);
    Name("notEnoughTokensText", notEnough.gameObject());
}

void UiBuilder::BuildShopSlot(GameObject& grid, std::size_t slot,
                              const GameContent::CannonEntry& cannon) {
    const std::string id = std::to_string(cannon.id);
    const auto column = static_cast<float>(slot % kShopColumns);
    const auto row = static_cast<float>(slot / kShopColumns);
    const UiRect rect{kGridLeft + column * (kSlotWidth + kSlotGap),
                      kGridTop + row * (kSlotHeight + kSlotGap), kSlotWidth, kSlotHeight};
    GameObject& button =
        ButtonWithArgument("Cannon" + id + "Slot", &grid, rect, "panel.card", "SureModal", id,
                           Call(bind_.cannons, &CannonController::SureModal, cannon.id));
    Picture("Cannon" + id + "Picture", &button, {55, 14, 140, 140}, "cannon." + id);
    Text("Cannon" + id + "Name", &button, {0, 152, kSlotWidth, 40}, cannon.name, 30.0f, true);

    ShopSlotElements elements;
    GameObject& active =
        Picture("Cannon" + id + "ActiveImage", &button, {196, 8, 46, 46}, "icon.crown");
    active.GetComponent<Image>()->color = kGold;
    elements.active = &active;

    GameObject& locked = Element(id + "LockedImage", &button);
    locked.GetComponent<platform::RectTransform>()->Stretch();
    Picture("Cannon" + id + "Lock", &locked, {10, 10, 44, 44}, "icon.lock");
    const int prices[] = {cannon.priceGem1, cannon.priceGem2, cannon.priceGem3, cannon.priceGem4};
    for (int kind = 1; kind <= 4; ++kind) {
        const std::string gem = std::to_string(kind);
        const float x = static_cast<float>((kind - 1) % 2) * kMarkWidth;
        const float y = kMarksTop + static_cast<float>((kind - 1) / 2) * kMarkHeight;
        Picture("Cannon" + id + "Gem" + gem + "Icon", &locked, {x + 6, y + 7, 36, 36}, "gem" + gem);
        Text("Cannon" + id + "Gem" + gem + "Price", &locked, {x + 42, y, 50, kMarkHeight},
             std::to_string(prices[kind - 1]), 30.0f, true);
        elements.priceMarks[static_cast<std::size_t>(kind - 1)] =
            &Picture("Cannon" + id + "Gem" + gem + "Mark", &locked, {x + 92, y + 10, 28, 28},
                     "price.missing");
    }
    elements.locked = &locked;

    GameObject& owned = Element("Cannon" + id + "OwnedImage", &button);
    owned.GetComponent<platform::RectTransform>()->Stretch();
    Picture("Cannon" + id + "OwnedCheck", &owned, {40, 214, 60, 60}, "price.covered");
    Label& ownedText = Text("Cannon" + id + "OwnedText", &owned, {100, 214, 130, 60}, "OWNED",
                            30.0f, true, platform::HorizontalAlign::Left);
    ownedText.color = Color::FromBytes(120, 230, 150);
    owned.SetActive(false);
    elements.owned = &owned;
    layout_.shopSlots_.push_back(elements);
}

}  // namespace skyvolley
