/*
 * Builds the settings menu: two volume sliders, three toggles, a sound button and a back button on
 * one card. SliderRow and ToggleRow each make a caption and a control, attach a listener that
 * calls GameManager, and record the control under its field key. The listeners hold GameManager
 * weakly and pass it no value, so the operation they call has to find the new setting by itself.
 */
#include "app/layout/UiBuilder.h"

#include <string>
#include <utility>

#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace skyvolley {

void UiBuilder::BuildSettingsPanel(GameObject& root) {
    GameObject& panel = PanelShell("SettingsPanel", &root);
    Name("settingsPanel", panel);
    GameObject& card = Card(panel, {90, 120, 900, 1450});
    Text("SettingsTitle", &card, {0, 40, 900, 120}, "SETTINGS", 80.0f, true);

    SliderRow(card, "MusicSlider", "settingSliderMusic", "MUSIC", 200, "SettingSliderMusicOnChange",
              &GameManager::SettingSliderMusicOnChange);
    SliderRow(card, "EffectSlider", "settingSliderEffect", "SOUND EFFECTS", 400,
              "SettingSliderEffectsOnChange", &GameManager::SettingSliderEffectsOnChange);
    ToggleRow(card, "EffectToggle", "settingEffectToggle", "VISUAL EFFECTS", 620);
    ToggleRow(card, "AutoSpeedToggle", "settingsAutoSpeedClickToggle", "AUTO SPEED-UP", 780);
    ToggleRow(card, "Background3dToggle", "setting3dBgToggle", "3D SKY", 940);

    GameObject& sound = ButtonFor("AudioButton", &card, {200, 1110, 500, 130}, "button.sound",
                                  "AudioButton", Game(&GameManager::AudioButton), "SOUND ON");
    // ButtonFor adds the caption as the button's first child, and only when the caption text is
    // not empty. The text given here must therefore stay non-empty, and no child may be put before
    // it.
    Name("soundButtonText", *sound.children().front());
    ButtonFor("SettingsBackButton", &card, {200, 1270, 500, 130}, "button.back",
              "SettingsBackButton", Game(&GameManager::SettingsBackButton), "BACK");
}

void UiBuilder::SliderRow(GameObject& card, std::string name, std::string field,
                          std::string caption, float top, std::string handlerName,
                          void (GameManager::*onChange)()) {
    // A row is 150 high: a 60-high caption, then the track from top + 80 to top + 150. With top =
    // 200 it ends at 350, clear of the next row at 400. The name is copied here because it is
    // needed again below.
    Text(name + "Caption", &card, {80, top, 740, 60}, std::move(caption), 40.0f, true,
         platform::HorizontalAlign::Left);
    GameObject& object = Boxed(name, &card, {80, top + 80, 740, 70});
    AddImage(object, "slider.track");
    auto& slider = object.AddComponent<platform::Slider>();
    slider.SetRange(0.0f, kSliderMax, false);
    slider.SetWholeNumbers(true, false);
    // Range, step and starting value are set before the listener is added, so building the row
    // cannot call onChange. The handle starts at full, 10, which stands for a volume of 1.
    slider.SetValue(kSliderMax, false);
    slider.handlerName = std::move(handlerName);
    const platform::Ref<GameManager> game(bind_.game);
    slider.AddListener([game, onChange](float) {
        if (GameManager* target = game.Get()) {
            (target->*onChange)();
        }
    });
    Name(std::move(field), object);
}

void UiBuilder::ToggleRow(GameObject& card, std::string name, std::string field,
                          std::string caption, float top) {
    Text(name + "Caption", &card, {80, top, 560, 110}, std::move(caption), 42.0f, true,
         platform::HorizontalAlign::Left);
    // The switch ends at 660 + 160 = 820, the same right edge as the slider tracks (80 + 740). The
    // 10 added to top centres its height of 90 on the caption's 110.
    GameObject& object = Boxed(name, &card, {660, top + 10, 160, 90});
    AddImage(object, "toggle.switch");
    auto& toggle = object.AddComponent<platform::Toggle>();
    // Every toggle row shares this one operation, which is not told which switch changed or its
    // new state.
    toggle.handlerName = "SettingToggleOnChange";
    const platform::Ref<GameManager> game(bind_.game);
    toggle.AddListener([game](bool) {
        if (GameManager* target = game.Get()) {
            target->SettingToggleOnChange();
        }
    });
    Name(std::move(field), object);
}

}  // namespace skyvolley
