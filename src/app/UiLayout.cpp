#include "app/UiLayout.h"

#include <functional>
#include <stdexcept>
#include <utility>

#include "flow/CustomAnim.h"
#include "flow/GameManager.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "playfield/Control.h"
#include "progression/MapStep.h"

namespace skyvolley {

platform::Vector3 ScreenToField(const GameContent::Field& field, platform::UiVector screen) {
    return {
        field.viewCenter.x + (screen.x - platform::kReferenceWidth * 0.5f) / field.pixelsPerUnit,
        field.viewCenter.y - (screen.y - platform::kReferenceHeight * 0.5f) / field.pixelsPerUnit,
        0.0f};
}

platform::UiVector FieldToScreen(const GameContent::Field& field, platform::Vector3 world) {
    return {
        platform::kReferenceWidth * 0.5f + (world.x - field.viewCenter.x) * field.pixelsPerUnit,
        platform::kReferenceHeight * 0.5f - (world.y - field.viewCenter.y) * field.pixelsPerUnit};
}

platform::GameObject& UiLayout::Element(std::string_view name) const {
    const auto found = elements_.find(std::string(name));
    if (found == elements_.end() || found->second == nullptr) {
        throw std::out_of_range("UiLayout: no element \"" + std::string(name) + "\"");
    }
    return *found->second;
}

void UiLayout::ThrowMissingComponent(std::string_view name) {
    throw std::out_of_range("UiLayout: element \"" + std::string(name) +
                            "\" lacks the component asked for");
}

namespace {

using platform::Button;
using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Label;
using platform::UiRect;
using platform::UiVector;

// Draw order of the interface trees: the background behind the field, the HUD over it, the
// tutorial over the HUD but under the menus (pausing during it hides it), the menus, and the
// flash over everything. The dialog has its own.
constexpr int kBackgroundOrder = -10;
constexpr int kHudOrder = 0;
constexpr int kTutorialOrder = 5;
constexpr int kPanelOrder = 10;
constexpr int kFlashOrder = 50;

// The top of the screen keeps the coin and gem counters in view behind every menu.
constexpr float kCounterBarHeight = 215.0f;

// The sliders edit volumes of 0 to 1 in tenths.
constexpr float kSliderMax = 10.0f;

// The coin icon rests at this scale; the landing coins pulse it up to 0.645.
constexpr float kTokenImageRestScale = 0.44499f;

constexpr Color kBackdrop{0.04f, 0.06f, 0.12f, 0.72f};
constexpr Color kGold = Color::FromBytes(255, 206, 84);
constexpr Color kSoftWhite{1.0f, 1.0f, 1.0f, 0.85f};

}  // namespace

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
        return std::move(layout_);
    }

  private:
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

    // A square tile's caption sits in its lower part, under the tile's icon.
    void CaptionBelow(GameObject& button, std::string caption) {
        const platform::UiVector size = button.GetComponent<platform::RectTransform>()->sizeDelta;
        Text(button.name() + "Caption", &button, {0.0f, size.y * 0.66f, size.x, size.y * 0.24f},
             std::move(caption), 32.0f, true);
    }

    // A handler that calls a GameManager operation.
    std::function<void()> Game(void (GameManager::*operation)()) {
        return [game = bind_.game, operation] {
            if (game != nullptr) {
                (game->*operation)();
            }
        };
    }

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
    GameObject& PanelShell(std::string name, GameObject* parent) {
        GameObject& panel = Stretched(std::move(name), parent, kCounterBarHeight);
        AddImage(panel, "panel.backdrop").color = kBackdrop;
        panel.SetActive(false);
        return panel;
    }

    GameObject& Card(GameObject& panel, UiRect rect) {
        GameObject& card = Boxed(panel.name() + "Card", &panel, rect);
        AddImage(card, "panel.card");
        return card;
    }

    // ---- the trees ----

    void BuildBackground() {
        GameObject& root = Root("Background", kBackgroundOrder);
        GameObject& picture = Stretched("GameBackgroundImage", &root);
        Image& image = AddImage(picture, content_.maps.front().background, false);
        image.type = Image::Type::Tiled;
        image.pixelsPerUnitMultiplier = content_.maps.front().pixelsPerUnit;
        Name("gameBackgroundImage", picture);
    }

    void BuildHud() {
        GameObject& hud = Root("HUD", kHudOrder);
        BuildCounterBar(hud);
        BuildPlayButtons(hud);
        BuildSkillsPanel(hud);
        BuildMapPanel(hud);
        BuildBallCounters();
    }

    void BuildCounterBar(GameObject& hud) {
        GameObject& pause = ButtonFor("PauseButton", &hud, {20, 20, 110, 110}, "button.pause",
                                      "PauseButton", Game(&GameManager::PauseButton));
        Name("pauseButton", pause);

        Label& score = AnimatedText("ScoreText", &hud, {290, 10, 500, 100}, 84.0f);
        Name("scoreText", score.gameObject());
        Label& best = Text("BestScoreText", &hud, {290, 108, 500, 44}, "", 34.0f);
        best.color = kSoftWhite;
        Name("bestScoreText", best.gameObject());

        // The coin counter: the icon the landing coins pulse, and its label.
        GameObject& coin = Picture("TokenImage", &hud, {775, -5, 150, 150}, "coin");
        coin.SetLocalScale(platform::Vector3::One() * kTokenImageRestScale);
        Name("tokenImage", coin);
        Name("tokenEffectPoint", PointOver("TokenEffectPoint", coin));
        Label& coins = AnimatedText("TokenText", &hud, {895, 35, 170, 70}, 48.0f,
                                    platform::HorizontalAlign::Left);
        Name("tokenText", coins.gameObject());

        for (int kind = 1; kind <= 4; ++kind) {
            const float x = 20.0f + static_cast<float>(kind - 1) * 115.0f;
            const std::string gem = "gem" + std::to_string(kind);
            const std::string Gem = "Gem" + std::to_string(kind);
            GameObject& icon = Picture(Gem + "Image", &hud, {x, 150, 50, 50}, gem);
            Name(gem + "Image", icon);
            Name(gem + "Icon", PointOver(Gem + "EffectPoint", icon));
            Label& count = Text(Gem + "Text", &hud, {x + 55, 150, 60, 50}, "0", 36.0f, true,
                                platform::HorizontalAlign::Left);
            Name(gem + "Text", count.gameObject());
        }

        Picture("DamageIcon", &hud, {860, 150, 50, 50}, "icon.damage");
        Label& damage = Text("DamageText", &hud, {915, 150, 150, 50}, "", 36.0f, true,
                             platform::HorizontalAlign::Left);
        Name("damageText", damage.gameObject());
    }

    void BuildPlayButtons(GameObject& hud) {
        Control* control = bind_.control;
        GameObject& speed = ButtonFor("SpeedButton", &hud, {940, 1780, 120, 120}, "button.speed",
                                      "SpeedButton", [control] {
                                          if (control != nullptr) {
                                              control->SpeedButton();
                                          }
                                      });
        speed.SetActive(false);
        Name("speedButton", speed);

        // The resting looks are the GameManager's and Control's own: element 0 while closed.
        GameObject& skills =
            ButtonFor("InGameSkillsButton", &hud, {20, 1780, 120, 120}, "button.skills",
                      "InGameSkillsButton", Game(&GameManager::InGameSkillsButton));
        Name("inGameSkillsButton", skills);
        GameObject& maps = ButtonFor("InGameMapButton", &hud, {160, 1780, 120, 120}, "button.map",
                                     "InGameMapButton", Game(&GameManager::InGameMapButton));
        Name("inGameMapButton", maps);

        GameObject& badge =
            Picture("Skill4IsActiveImage", &hud, {300, 1795, 90, 90}, "badge.skill4");
        Text("Skill4RoundsText", &badge, {0, 0, 90, 90}, "10", 40.0f, true);
        badge.SetActive(false);
        Name("skill4IsActiveImage", badge);
    }

    void BuildSkillsPanel(GameObject& hud) {
        GameObject& panel = Boxed("InGameSkillsPanel", &hud, {20, 1560, 1040, 200});
        AddImage(panel, "panel.skills");
        panel.SetActive(false);
        Name("inGameSkillsPanel", panel);
        for (int skill = 1; skill <= 4; ++skill) {
            const std::string number = std::to_string(skill);
            const float x = 20.0f + static_cast<float>(skill - 1) * 255.0f;
            // The skills are bound to their operations once they are in the game.
            GameObject& button = ButtonFor("Skill" + number + "Button", &panel, {x, 10, 240, 180},
                                           "button.skill" + number, "UseSkill" + number, {});
            Name("skill" + number + "Button", button);
        }
    }

    void BuildMapPanel(GameObject& hud) {
        GameObject& panel = Boxed("InGameMapPanel", &hud, {20, 1560, 1040, 200});
        AddImage(panel, "panel.map");
        panel.SetActive(false);
        Name("inGameMapPanel", panel);
        const auto count = static_cast<float>(content_.maps.size());
        const float slot = 1000.0f / count;
        for (std::size_t i = 0; i < content_.maps.size(); ++i) {
            const GameContent::MapStepEntry& entry = content_.maps[i];
            const float x = 20.0f + slot * static_cast<float>(i);
            GameObject& stepObject =
                Boxed("MapStep" + std::to_string(i), &panel, {x + 4, 40, slot - 8, 80});
            AddImage(stepObject, entry.change ? "mapStep.change" : "mapStep", false).color =
                MapStep::PassiveColor;
            auto& step = stepObject.AddComponent<MapStep>();
            step.ScorePoint = entry.scorePoint;
            step.mapChangePoint = entry.change;
            step.ImagePixelsPerUnit = entry.pixelsPerUnit;
            layout_.mapSteps_.push_back(&step);
            Text("MapStep" + std::to_string(i) + "Score", &panel, {x, 130, slot, 50},
                 std::to_string(entry.scorePoint), 30.0f);
        }
    }

    // The ball count stands right of the cannon, in the field: "left / total". The pickups'
    // markers fly to the total ("TotalBallText"), so it must have a place in the world.
    void BuildBallCounters() {
        GameObject& group = scene_.CreateObject("BallCounters");
        group.SetPosition(content_.field.pivot);
        auto worldText = [&](std::string name, platform::Vector3 offset, std::string text,
                             float size) -> Label& {
            GameObject& object = scene_.CreateObject(std::move(name), &group);
            object.SetLocalPosition(offset);
            auto& label = object.AddComponent<Label>();
            label.worldSpace = true;
            label.text = std::move(text);
            label.fontSize = size;
            label.bold = true;
            return label;
        };
        Name("ballCounterText",
             worldText("BallCounterText", {1.0f, 0.0f, 0.0f}, "1", 0.42f).gameObject());
        worldText("BallCounterSlash", {1.35f, 0.0f, 0.0f}, "/", 0.36f);
        Name("totalBallText",
             worldText("TotalBallText", {1.7f, 0.0f, 0.0f}, "1", 0.42f).gameObject());
        Label& max = worldText("MaxBallCountText", {1.35f, 0.45f, 0.0f}, "MAX", 0.28f);
        max.color = kGold;
        max.gameObject().SetActive(false);
        Name("maxBallCountText", max.gameObject());
    }

    void BuildPanels() {
        GameObject& root = Root("Panels", kPanelOrder);
        BuildStartPanel(root);
        BuildEndPanel(root);
        BuildPausePanel(root);
        BuildSettingsPanel(root);
        BuildCannonsPanel(root);
        BuildShopPanel(root);
    }

    // An endless scale pulse, from start to peak and back, each step lasting stepSeconds.
    static void Pulse(GameObject& object, float start, float peak, float stepSeconds) {
        auto& pulse = object.AddComponent<CustomAnim>();
        pulse.scale = true;
        pulse.scaleStartValue = start;
        pulse.scaleEndValue = peak;
        pulse.scaleDuration = stepSeconds;
    }

    void BuildStartPanel(GameObject& root) {
        GameObject& panel = PanelShell("StartPanel", &root);
        panel.SetActive(true);
        Name("startPanel", panel);
        Text("Title", &panel, {90, 120, 900, 200}, "SKY VOLLEY", 110.0f, true).color = kGold;
        Picture("BestIcon", &panel, {390, 370, 80, 80}, "icon.crown");
        Label& best = Text("HighScoreText", &panel, {480, 365, 300, 90}, "0", 64.0f, true,
                           platform::HorizontalAlign::Left);
        best.richText = true;
        Name("highScoreText", best.gameObject());

        GameObject& play = ButtonFor("StartButton", &panel, {290, 760, 500, 170}, "button.play",
                                     "StartButton", Game(&GameManager::StartButton), "PLAY");
        Pulse(play, 1.0f, 1.05f, 0.6f);  // the way into the game breathes gently

        GameObject& cannons =
            ButtonFor("CannonsButton", &panel, {170, 1040, 220, 220}, "button.cannons",
                      "SkinsButton", Game(&GameManager::SkinsButton));
        CaptionBelow(cannons, "CANNONS");
        // The badge counts the cannons the player could buy right now.
        GameObject& badge =
            Picture("ReadyForBuyCountImage", &cannons, {160, -20, 80, 80}, "badge.count");
        Label& count = Text("ReadyForBuyCountText", &badge, {0, 0, 80, 80}, "0", 40.0f, true);
        badge.SetActive(false);
        Pulse(badge, 1.0f, 1.15f, 0.4f);
        Name("readyForBuyCountImage", badge);
        Name("readyForBuyCountText", count.gameObject());

        CaptionBelow(ButtonFor("GemExchangeButton", &panel, {430, 1040, 220, 220}, "button.gems",
                               "ShopPanelActivation", Game(&GameManager::ShopPanelActivation)),
                     "GEMS");
        CaptionBelow(
            ButtonFor("SettingsButton", &panel, {690, 1040, 220, 220}, "button.settings",
                      "SettingsPanelActivation", Game(&GameManager::SettingsPanelActivation)),
            "SETTINGS");
    }

    void BuildEndPanel(GameObject& root) {
        GameObject& panel = PanelShell("EndPanel", &root);
        Name("endPanel", panel);
        GameObject& card = Card(panel, {140, 250, 800, 1000});
        Text("GameOverTitle", &card, {0, 40, 800, 120}, "GAME OVER", 88.0f, true);
        Text("EndScoreCaption", &card, {0, 200, 800, 60}, "SCORE", 40.0f).color = kSoftWhite;
        Label& score = Text("EndScoreText", &card, {0, 260, 800, 140}, "", 110.0f, true);
        score.richText = true;
        Name("endScoreText", score.gameObject());
        Label& best = Text("EndHighScoreText", &card, {0, 410, 800, 60}, "", 44.0f);
        best.color = kGold;
        Name("endHighScoreText", best.gameObject());
        GameObject& revive = ButtonFor("ReviveButton", &card, {150, 560, 500, 160}, "button.revive",
                                       "Revive", Game(&GameManager::Revive), "REVIVE");
        Picture("ReviveVideoIcon", &revive, {20, 45, 70, 70}, "icon.video");
        Name("reviveButton", revive);
        ButtonFor("RestartButton", &card, {150, 770, 500, 160}, "button.restart", "RestartButton",
                  Game(&GameManager::RestartButton), "RESTART");
    }

    void BuildPausePanel(GameObject& root) {
        GameObject& panel = PanelShell("PausedPanel", &root);
        Name("pausedPanel", panel);
        GameObject& card = Card(panel, {190, 450, 700, 700});
        Text("PausedTitle", &card, {0, 50, 700, 120}, "PAUSED", 88.0f, true);
        ButtonFor("ResumeButton", &card, {100, 230, 500, 160}, "button.resume", "ResumeButton",
                  Game(&GameManager::ResumeButton), "RESUME");
        ButtonFor("HomeButton", &card, {100, 450, 500, 160}, "button.home", "HomeButton",
                  Game(&GameManager::HomeButton), "HOME");
    }

    void BuildSettingsPanel(GameObject& root) {
        GameObject& panel = PanelShell("SettingsPanel", &root);
        Name("settingsPanel", panel);
        GameObject& card = Card(panel, {90, 120, 900, 1450});
        Text("SettingsTitle", &card, {0, 40, 900, 120}, "SETTINGS", 80.0f, true);

        SliderRow(card, "MusicSlider", "settingSliderMusic", "MUSIC", 200,
                  "SettingSliderMusicOnChange", &GameManager::SettingSliderMusicOnChange);
        SliderRow(card, "EffectSlider", "settingSliderEffect", "SOUND EFFECTS", 400,
                  "SettingSliderEffectsOnChange", &GameManager::SettingSliderEffectsOnChange);
        ToggleRow(card, "EffectToggle", "settingEffectToggle", "VISUAL EFFECTS", 620);
        ToggleRow(card, "AutoSpeedToggle", "settingsAutoSpeedClickToggle", "AUTO SPEED-UP", 780);
        ToggleRow(card, "Background3dToggle", "setting3dBgToggle", "3D SKY", 940);

        ButtonFor("AudioButton", &card, {200, 1110, 500, 130}, "button.sound", "AudioButton",
                  Game(&GameManager::AudioButton), "SOUND ON/OFF");
        ButtonFor("SettingsBackButton", &card, {200, 1270, 500, 130}, "button.back",
                  "SettingsBackButton", Game(&GameManager::SettingsBackButton), "BACK");
    }

    void SliderRow(GameObject& card, std::string name, std::string field, std::string caption,
                   float top, std::string handlerName, void (GameManager::*onChange)()) {
        Text(name + "Caption", &card, {80, top, 740, 60}, std::move(caption), 40.0f, true,
             platform::HorizontalAlign::Left);
        GameObject& object = Boxed(name, &card, {80, top + 80, 740, 70});
        AddImage(object, "slider.track");
        auto& slider = object.AddComponent<platform::Slider>();
        slider.SetRange(0.0f, kSliderMax, false);
        slider.SetWholeNumbers(true, false);
        slider.SetValue(kSliderMax, false);
        slider.handlerName = std::move(handlerName);
        GameManager* game = bind_.game;
        slider.AddListener([game, onChange](float) {
            if (game != nullptr) {
                (game->*onChange)();
            }
        });
        Name(std::move(field), object);
    }

    void ToggleRow(GameObject& card, std::string name, std::string field, std::string caption,
                   float top) {
        Text(name + "Caption", &card, {80, top, 560, 110}, std::move(caption), 42.0f, true,
             platform::HorizontalAlign::Left);
        GameObject& object = Boxed(name, &card, {660, top + 10, 160, 90});
        AddImage(object, "toggle.switch");
        auto& toggle = object.AddComponent<platform::Toggle>();
        toggle.handlerName = "SettingToggleOnChange";
        GameManager* game = bind_.game;
        toggle.AddListener([game](bool) {
            if (game != nullptr) {
                game->SettingToggleOnChange();
            }
        });
        Name(std::move(field), object);
    }

    void BuildCannonsPanel(GameObject& root) {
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
        CaptionBelow(
            ButtonFor("CannonsGemExchangeButton", &panel, {430, 1280, 220, 220}, "button.gems",
                      "ShopPanelActivation", Game(&GameManager::ShopPanelActivation)),
            "GEMS");
        ButtonFor("SkinsBackButton", &panel, {290, 1520, 500, 140}, "button.back",
                  "SkinsBackButton", Game(&GameManager::SkinsBackButton), "BACK");
    }

    void BuildShopPanel(GameObject& root) {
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

    void BuildFlash() {
        GameObject& root = Root("Flash", kFlashOrder);
        GameObject& flash = Stretched("FlashEffect", &root);
        AddImage(flash, "flash", false);
        auto& group = flash.AddComponent<platform::FaderGroup>();
        group.alpha = 0.0f;
        group.interactable = false;
        group.blocksRaycasts = false;
        Name("flashEffect", flash);
    }

    void BuildTutorial() {
        GameObject& root = Root("Tutorial", kTutorialOrder);
        GameObject& overlay = Picture("TutSwipe", &root, {240, 1150, 600, 300}, "tutorial.swipe");
        Text("TutSwipeHint", &overlay, {0, 0, 600, 80}, "DRAG TO AIM, LIFT TO FIRE", 36.0f, true);
        // The tutorial sweeps the finger's local x between -60 and 60 about the overlay's
        // middle, so the finger is anchored there.
        GameObject& finger = Element("TutSwipeFinger", &overlay);
        finger.GetComponent<platform::RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 40.0f},
                                                              {120.0f, 150.0f});
        AddImage(finger, "tutorial.finger", false);
        overlay.SetActive(false);
        Name("tutSwipe", overlay);
        Name("tutSwipeFinger", finger);
    }

    platform::Scene& scene_;
    const GameContent& content_;
    UiBindings bind_;
    UiLayout layout_;
};

UiLayout UiLayout::Build(platform::Scene& scene, const GameContent& content,
                         const UiBindings& bindings) {
    return UiBuilder(scene, content, bindings).Build();
}

}  // namespace skyvolley
