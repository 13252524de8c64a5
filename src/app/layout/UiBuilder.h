// The builder behind UiLayout::Build: the element helpers every screen is made with, and one
// tree builder per screen, each in its own source file beside this one. Private to the layout.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/UiLayout.h"
#include "flow/CustomAnim.h"
#include "flow/GameManager.h"
#include "platform/Color.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "platform/Scene.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGeometry.h"

namespace skyvolley {

// Builds the trees and records the named elements as it goes.
class UiBuilder {
  public:
    UiBuilder(platform::Scene& scene, const GameContent& content, const UiBindings& bindings)
        : scene_(scene), content_(content), bind_(bindings) {}

    UiLayout Build() {
        BuildBackground();
        BuildHud();
        BuildPanels();
        BuildFlash();
        BuildTutorial();
        BuildSaveNotice();
        return std::move(layout_);
    }

  private:
    using Button = platform::Button;
    using Color = platform::Color;
    using GameObject = platform::GameObject;
    using Image = platform::Image;
    using Label = platform::Label;
    using UiRect = platform::UiRect;
    using UiVector = platform::UiVector;

    // Draw order of the interface trees: the background behind the field, the HUD over it, the
    // tutorial over the HUD but under the menus (pausing during it hides it), the menus, the
    // balance counters over the menus' dimming, and the flash over everything. The dialog has
    // its own.
    static constexpr int kBackgroundOrder = -10;
    static constexpr int kHudOrder = 0;
    static constexpr int kTutorialOrder = 5;
    static constexpr int kPanelOrder = 10;
    static constexpr int kCountersOrder = 20;
    static constexpr int kNoticeOrder = 40;
    static constexpr int kFlashOrder = 50;

    // The top of the screen keeps the coin and gem counters in view behind every menu.
    static constexpr float kCounterBarHeight = 215.0f;

    // The sliders edit volumes of 0 to 1 in tenths.
    static constexpr float kSliderMax = 10.0f;

    // The coin icon rests at this scale; the landing coins pulse it up to 0.645.
    static constexpr float kTokenImageRestScale = 0.44499f;

    static constexpr Color kBackdrop{0.04f, 0.06f, 0.12f, 0.72f};
    static constexpr Color kGold = Color::FromBytes(255, 206, 84);
    static constexpr Color kSoftWhite{1.0f, 1.0f, 1.0f, 0.85f};
    // Behind small text over the maps, whose skies run from white clouds to night: dark and
    // opaque enough that light text keeps 4.5:1 even over a white cloud.
    static constexpr Color kTextPlate{0.04f, 0.06f, 0.14f, 0.72f};

    // ---- element helpers ----

    GameObject& Element(std::string name, GameObject* parent) {
        GameObject& object = scene_.CreateObject(std::move(name), parent);
        object.AddComponent<platform::RectTransform>();
        return object;
    }

    // A fixed rect given by its top-left corner and size in the parent's rect; the pivot is its
    // centre, so the scale tweens pulse it in place.
    GameObject& Boxed(std::string name, GameObject* parent, UiRect rect) {
        GameObject& object = Element(std::move(name), parent);
        object.GetComponent<platform::RectTransform>()->Place(
            {0.0f, 0.0f}, {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f},
            {rect.width, rect.height});
        return object;
    }

    GameObject& Root(std::string name, int sortingOrder) {
        GameObject& root = Element(std::move(name), nullptr);
        root.GetComponent<platform::RectTransform>()->Stretch();
        root.AddComponent<platform::Canvas>().sortingOrder = sortingOrder;
        return root;
    }

    GameObject& Stretched(std::string name, GameObject* parent, float top = 0.0f) {
        GameObject& object = Element(std::move(name), parent);
        object.GetComponent<platform::RectTransform>()->Stretch(0.0f, top, 0.0f, 0.0f);
        return object;
    }

    Image& AddImage(GameObject& object, std::string sprite, bool takesPointers = true) {
        auto& image = object.AddComponent<Image>();
        image.sprite = std::move(sprite);
        image.raycastTarget = takesPointers;
        return image;
    }

    GameObject& Picture(std::string name, GameObject* parent, UiRect rect, std::string sprite) {
        GameObject& object = Boxed(std::move(name), parent, rect);
        AddImage(object, std::move(sprite), false);
        return object;
    }

    Label& AddText(GameObject& object, std::string text, float size, bool bold = false,
                   platform::HorizontalAlign align = platform::HorizontalAlign::Center) {
        auto& label = object.AddComponent<Label>();
        label.text = std::move(text);
        label.fontSize = size;
        label.bold = bold;
        label.horizontalAlign = align;
        return label;
    }

    Label& Text(std::string name, GameObject* parent, UiRect rect, std::string text, float size,
                bool bold = false,
                platform::HorizontalAlign align = platform::HorizontalAlign::Center) {
        return AddText(Boxed(std::move(name), parent, rect), std::move(text), size, bold, align);
    }

    // A label whose object plays a short bump when its number changes.
    Label& AnimatedText(std::string name, GameObject* parent, UiRect rect, float size,
                        platform::HorizontalAlign align = platform::HorizontalAlign::Center) {
        Label& label = Text(std::move(name), parent, rect, "", size, true, align);
        label.richText = true;
        label.gameObject().AddComponent<platform::AnimationPlayer>();
        return label;
    }

    // A button bound to one game operation: handlerName names it for scripts and the runner.
    GameObject& ButtonFor(std::string name, GameObject* parent, UiRect rect, std::string sprite,
                          std::string handlerName, std::function<void()> handler,
                          std::string caption = {}) {
        GameObject& object = Boxed(std::move(name), parent, rect);
        AddImage(object, std::move(sprite));
        auto& button = object.AddComponent<Button>();
        button.handlerName = std::move(handlerName);
        if (handler) {
            button.AddListener(std::move(handler));
        }
        if (!caption.empty()) {
            GameObject& captionObject = Stretched(object.name() + "Caption", &object);
            AddText(captionObject, std::move(caption), rect.height * 0.38f, true);
        }
        return object;
    }

    // A button whose operation takes an argument; the runner taps it as "NAME ARGUMENT".
    GameObject& ButtonWithArgument(std::string name, GameObject* parent, UiRect rect,
                                   std::string sprite, std::string handlerName,
                                   std::string argument, std::function<void()> handler,
                                   std::string caption = {}) {
        GameObject& object =
            ButtonFor(std::move(name), parent, rect, std::move(sprite), std::move(handlerName),
                      std::move(handler), std::move(caption));
        object.GetComponent<Button>()->handlerArgument = std::move(argument);
        return object;
    }

    // A handler that calls an operation of a component, for as long as the component lives.
    template <class T, class... Arguments>
    static std::function<void()> Call(T* component, void (T::*operation)(Arguments...),
                                      Arguments... arguments) {
        return [target = platform::Ref<T>(component), operation, arguments...] {
            if (T* live = target.Get()) {
                (live->*operation)(arguments...);
            }
        };
    }

    // A square tile's caption sits in its lower part, under the tile's icon.
    void CaptionBelow(GameObject& button, std::string caption) {
        const platform::UiVector size = button.GetComponent<platform::RectTransform>()->sizeDelta;
        Text(button.name() + "Caption", &button, {0.0f, size.y * 0.66f, size.x, size.y * 0.24f},
             std::move(caption), 32.0f, true);
    }

    // A handler that calls a GameManager operation. It holds the controller weakly: a control
    // pressed after the controller has gone does nothing.
    std::function<void()> Game(void (GameManager::*operation)()) {
        return Call(bind_.game, operation);
    }

    // A handler that calls an operation of another bound component, held weakly likewise.
    template <class T>
    static std::function<void()> Call(T* component, void (T::*operation)()) {
        return [target = platform::Ref<T>(component), operation] {
            if (T* live = target.Get()) {
                (live->*operation)();
            }
        };
    }

    // The "+15" coin reward: a video plays, and its end pays the coins.
    void RewardVideoButton(std::string name, GameObject* parent, UiRect rect);

    // Flying coins and gems are field objects; the point they fly to is the field position
    // under the interface icon that counts them.
    GameObject& PointOver(std::string name, const GameObject& icon) {
        const UiVector centre = icon.GetComponent<platform::RectTransform>()->ScreenCenter();
        GameObject& point = scene_.CreateObject(std::move(name));
        point.SetPosition(ScreenToField(content_.field, centre));
        return point;
    }

    void Name(std::string field, GameObject& object) {
        layout_.elements_[std::move(field)] = &object;
    }

    // A dimmed full panel under the counter bar, hidden until its handler shows it.
    // A menu's panel: its content below the counter bar, its dimming over the whole screen.
    GameObject& PanelShell(std::string name, GameObject* parent) {
        GameObject& panel = Stretched(std::move(name), parent, kCounterBarHeight);
        GameObject& dim = Boxed(
            panel.name() + "Dim", &panel,
            {0.0f, -kCounterBarHeight, platform::kReferenceWidth, platform::kReferenceHeight});
        AddImage(dim, "panel.backdrop").color = kBackdrop;
        panel.SetActive(false);
        return panel;
    }

    GameObject& Card(GameObject& panel, UiRect rect) {
        GameObject& card = Boxed(panel.name() + "Card", &panel, rect);
        AddImage(card, "panel.card");
        return card;
    }

    // ---- the trees ----

    void BuildBackground();

    void BuildHud();

    // The pause button and the score on the HUD; the balances on their own tree, over the menus.
    void BuildCounterBar(GameObject& hud, GameObject& counters);

    void BuildPlayButtons(GameObject& hud);

    void BuildSkillsPanel(GameObject& hud);

    void BuildMapPanel(GameObject& hud);

    // The ball count stands right of the cannon, in the field: "left / total". The pickups'
    // markers fly to the total ("TotalBallText"), so it must have a place in the world.
    void BuildBallCounters();

    void BuildPanels() {
        GameObject& root = Root("Panels", kPanelOrder);
        BuildStartPanel(root);
        BuildEndPanel(root);
        BuildPausePanel(root);
        BuildSettingsPanel(root);
        BuildCannonsPanel(root);
        BuildShopPanel(root);
        BuildNotEnoughMessage(root);
    }

    // An endless scale pulse, from start to peak and back, each step lasting stepSeconds.
    static void Pulse(GameObject& object, float start, float peak, float stepSeconds) {
        auto& pulse = object.AddComponent<CustomAnim>();
        pulse.scale = true;
        pulse.scaleStartValue = start;
        pulse.scaleEndValue = peak;
        pulse.scaleDuration = stepSeconds;
    }

    void BuildStartPanel(GameObject& root);

    void BuildEndPanel(GameObject& root);

    void BuildPausePanel(GameObject& root);

    void BuildSettingsPanel(GameObject& root);

    void SliderRow(GameObject& card, std::string name, std::string field, std::string caption,
                   float top, std::string handlerName, void (GameManager::*onChange)());

    void ToggleRow(GameObject& card, std::string name, std::string field, std::string caption,
                   float top);

    void BuildCannonsPanel(GameObject& root);
    void BuildNotEnoughMessage(GameObject& root);
    void BuildShopSlot(GameObject& grid, std::size_t slot, const GameContent::CannonEntry& cannon);
    void BuildGemRow(GameObject& card, int gemKind);

    void BuildShopPanel(GameObject& root);

    void BuildFlash();

    void BuildTutorial();

    void BuildSaveNotice();

    platform::Scene& scene_;
    const GameContent& content_;
    UiBindings bind_;
    UiLayout layout_;
};

}  // namespace skyvolley
