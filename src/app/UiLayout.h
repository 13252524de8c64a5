#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameContent.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Vector3.h"
#include "platform/ui/UiGeometry.h"

namespace skyvolley {

class CannonController;
class Control;
class GameManager;
class MapStep;
class PlayGames;
class RewardButton;
class ShopController;
class SkillManager;

// Where the play field appears on the 1080 x 1920 reference screen: the view is centred on
// the field's viewCenter at pixelsPerUnit, screen y running downwards.
platform::Vector3 ScreenToField(const GameContent::Field& field, platform::UiVector screen);
platform::UiVector FieldToScreen(const GameContent::Field& field, platform::Vector3 world);

// The components the interface's controls are bound to.
struct UiBindings {
    GameManager* game = nullptr;
    Control* control = nullptr;
    PlayGames* playGames = nullptr;
    RewardButton* rewardButton = nullptr;
    CannonController* cannons = nullptr;
    ShopController* gemExchange = nullptr;
    SkillManager* skills = nullptr;
};

// One slot of the cannon shop: its locked look (named "<id>LockedImage"), the price marks of
// gem kinds 1 to 4 whose pictures tell covered from not covered, the owned marker and the mark
// of the cannon in use.
struct ShopSlotElements {
    platform::GameObject* locked = nullptr;
    std::array<platform::GameObject*, 4> priceMarks{};
    platform::GameObject* owned = nullptr;
    platform::GameObject* active = nullptr;
};

// The whole user interface as objects with interface components, laid out in reference
// pixels: the background picture behind the field, the play screen's HUD, the start screen and
// its side panels, the end, pause and settings panels, the in-game skills and map panels, the
// flash overlay and the swipe tutorial. Every button, slider and toggle is bound to its game
// operation and carries that operation's name as its handlerName.
class UiLayout {
  public:
    static UiLayout Build(platform::Scene& scene, const GameContent& content,
                          const UiBindings& bindings);

    // The elements the game's components refer to, by the field name the components use
    // ("startPanel", "scoreText", "speedButton", ...).
    const std::map<std::string, platform::GameObject*>& elements() const { return elements_; }
    // std::out_of_range naming the element when there is none of that name.
    platform::GameObject& Element(std::string_view name) const;
    template <class T>
    T& Get(std::string_view name) const {
        T* component = Element(name).GetComponent<T>();
        return component != nullptr ? *component : MissingComponent<T>(name);
    }

    // The steps of the map panel's bar, in the order of the content's map steps.
    const std::vector<MapStep*>& mapSteps() const { return mapSteps_; }
    // The cannon shop's slots, in the catalogue's order.
    const std::vector<ShopSlotElements>& shopSlots() const { return shopSlots_; }

  private:
    friend class UiBuilder;

    template <class T>
    [[noreturn]] static T& MissingComponent(std::string_view name);
    [[noreturn]] static void ThrowMissingComponent(std::string_view name);

    std::map<std::string, platform::GameObject*> elements_;
    std::vector<MapStep*> mapSteps_;
    std::vector<ShopSlotElements> shopSlots_;
};

template <class T>
T& UiLayout::MissingComponent(std::string_view name) {
    ThrowMissingComponent(name);
}

}  // namespace skyvolley
