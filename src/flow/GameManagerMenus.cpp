#include "flow/GameManager.h"

#include <string>
#include <string_view>

#include "flow/DatabaseHelper.h"
#include "flow/GameManagerHelpers.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "progression/MapManager.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"

namespace skyvolley {
using namespace game_manager_detail;
namespace {

constexpr std::string_view kAudioKey = "Audio";
constexpr float kSettingsScale = 10.0f;  // the sliders run 0 to 10 for volumes of 0 to 1

void SetSprite(platform::GameObject* object, const std::string& sprite) {
    if (object == nullptr) {
        return;
    }
    if (auto* image = object->GetComponent<platform::Image>()) {
        image->sprite = sprite;
    }
}

bool IsOpen(const platform::GameObject* panel) {
    return panel != nullptr && panel->activeSelf();
}

template <class Widget>
Widget* WidgetOn(platform::GameObject* object) {
    return object != nullptr ? object->GetComponent<Widget>() : nullptr;
}

}  // namespace

// ---- menus and panels ----

void GameManager::SkinsButton() {
    if (SkinManager* shop = Shop()) {
        shop->SkinCheck();
    }
    SkinsPanelActivation();
    Analytics::LogEvent("topculara_giren", "topculara_giren", 1);
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
}

void GameManager::SkinsPanelActivation() {
    Show(startPanel, false);
    Show(cannonsPanel, true);
    Show(pausedPanel, false);
    Show(shopPanel, false);
}

void GameManager::SkinsBackButton() {
    StartPanelActivation();
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
}

void GameManager::SettingsPanelActivation() {
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
    Show(startPanel, false);
    Show(settingsPanel, true);
    const UserModel record = StoredRecord();
    // The controls are loaded without telling their handlers: a handler stores every setting
    // at once, and would store the controls that are not loaded yet over the record.
    if (auto* effects = WidgetOn<platform::Slider>(settingSliderEffect)) {
        effects->SetValue(record.SoundEffect * kSettingsScale, false);
    }
    if (auto* music = WidgetOn<platform::Slider>(settingSliderMusic)) {
        music->SetValue(record.SoundMusic * kSettingsScale, false);
    }
    if (auto* effects = WidgetOn<platform::Toggle>(settingEffectToggle)) {
        effects->SetIsOn(record.EffectsOpen, false);
    }
    if (auto* sky = WidgetOn<platform::Toggle>(setting3dBgToggle)) {
        sky->SetIsOn(record.Background3d, false);
    }
    if (auto* speed = WidgetOn<platform::Toggle>(settingsAutoSpeedClickToggle)) {
        speed->SetIsOn(record.AutoSpeedButtonClick, false);
    }
}

void GameManager::SettingsBackButton() {
    StartPanelActivation();
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
    Analytics::LogEvent("ayarlara_girildi");
}

void GameManager::ShopPanelActivation() {
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
    Show(startPanel, false);
    Show(cannonsPanel, false);
    Show(shopPanel, true);
}

void GameManager::PauseButton() {
    gamePaused = true;
    Show(pauseButton, false);
    PausedPanelActivation();
    Enable(scoreText, false);
    Enable(highScoreText, false);
    if (AudioManager* audio = Audio()) {
        audio->StopBackgroundMusic();
        audio->ButtonClickSound();
    }
    time().SetTimeScale(0.0f);
    if (IsOpen(inGameSkillsPanel)) {
        InGameSkillsButton();
    }
    if (IsOpen(inGameMapPanel)) {
        InGameMapButton();
    }
    Analytics::LogEvent("pause_basti");
}

void GameManager::PausedPanelActivation() {
    Show(startPanel, false);
    Show(endPanel, false);
    Show(cannonsPanel, false);
    Show(pausedPanel, true);
    ClearAimingTouch();
}

void GameManager::ResumeButton() {
    time().SetTimeScale(defaultTimeScale);
    if (AudioManager* audio = Audio()) {
        audio->PlayBackgroundMusic();
        audio->ButtonClickSound();
    }
    Enable(scoreText, true);
    Enable(highScoreText, true);
    Show(pauseButton, true);
    Show(pausedPanel, false);
    StartCoroutine(GamePlay());
    Analytics::LogEvent("pause_devam_et_basti");
}

void GameManager::AudioButton() {
    // The click goes out under the old setting: heard when turning sound off, not when on.
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
    platform::Prefs::Transaction([] {
        platform::Prefs::SetInt(kAudioKey, platform::Prefs::GetInt(kAudioKey, 0) == 0 ? 1 : 0);
    });
    AudioCheck();
}

void GameManager::InGameSkillsButton() {
    Analytics::LogEvent("skill_buton_basti");
    skillButtonPressed = true;
    const bool wasOpen = IsOpen(inGameSkillsPanel);
    if (wasOpen) {
        SetSprite(inGameSkillsButton, skillPanelButtonSprites[0]);
    } else {
        SetSprite(inGameSkillsButton, skillPanelButtonSprites[1]);
        if (AudioManager* audio = Audio()) {
            audio->SkillPanelSound();
        }
        // The skills panel is still closed here, so the map handler does not call back.
        if (IsOpen(inGameMapPanel)) {
            InGameMapButton();
        }
    }
    Show(inGameSkillsPanel, !wasOpen);
    ClearAimingTouch();
    StartCoroutine(SkillButtonPressedColdown());
    if (SkillManager* skills = Skills()) {
        skills->skillManagerRequestRewardSkill = 0;
        skills->ArrangeSkillButtonPriceUIStatus();
    }
}

void GameManager::InGameMapButton() {
    Analytics::LogEvent("map_buton_basti");
    mapButtonPressed = true;
    const bool wasOpen = IsOpen(inGameMapPanel);
    if (wasOpen) {
        SetSprite(inGameMapButton, mapPanelButtonSprites[0]);
    } else {
        SetSprite(inGameMapButton, mapPanelButtonSprites[1]);
        if (AudioManager* audio = Audio()) {
            audio->MapPanelSound();
        }
        if (MapManager* maps = Maps()) {
            maps->ArrangeMapSteps();
        }
        if (IsOpen(inGameSkillsPanel)) {
            InGameSkillsButton();
        }
    }
    Show(inGameMapPanel, !wasOpen);
    ClearAimingTouch();
    StartCoroutine(MapButtonPressedColdown());
}

platform::Routine GameManager::SkillButtonPressedColdown() {
    co_await platform::WaitForSeconds{kTouchGuardSeconds};
    skillButtonPressed = false;
}

platform::Routine GameManager::MapButtonPressedColdown() {
    co_await platform::WaitForSeconds{kTouchGuardSeconds};
    mapButtonPressed = false;
}

// ---- settings ----

void GameManager::SettingSliderMusicOnChange() {
    const auto* slider = WidgetOn<platform::Slider>(settingSliderMusic);
    if (slider == nullptr) {
        return;
    }
    const float volume = slider->value() / kSettingsScale;
    DatabaseHelper::ChangeUserModel([volume](UserModel& record) { record.SoundMusic = volume; });
    if (AudioManager* audio = Audio()) {
        audio->SetSoundVolume();
    }
}

void GameManager::SettingSliderEffectsOnChange() {
    const auto* slider = WidgetOn<platform::Slider>(settingSliderEffect);
    if (slider == nullptr) {
        return;
    }
    const float volume = slider->value() / kSettingsScale;
    DatabaseHelper::ChangeUserModel([volume](UserModel& record) { record.SoundEffect = volume; });
    if (AudioManager* audio = Audio()) {
        audio->SetSoundVolume();
        audio->ButtonClickSound();  // heard at the new level
    }
}

void GameManager::SettingToggleOnChange() {
    const auto* effects = WidgetOn<platform::Toggle>(settingEffectToggle);
    const auto* sky = WidgetOn<platform::Toggle>(setting3dBgToggle);
    const auto* speed = WidgetOn<platform::Toggle>(settingsAutoSpeedClickToggle);
    // A control the scene lacks leaves its setting as it was.
    const bool effectsOn = effects != nullptr ? effects->isOn() : StoredRecord().EffectsOpen;
    const bool skyOn = sky != nullptr ? sky->isOn() : StoredRecord().Background3d;
    const bool speedOn = speed != nullptr ? speed->isOn() : StoredRecord().AutoSpeedButtonClick;
    DatabaseHelper::ChangeUserModel([effectsOn, skyOn, speedOn](UserModel& record) {
        record.EffectsOpen = effectsOn;
        record.Background3d = skyOn;
        record.AutoSpeedButtonClick = speedOn;
    });
    ArrangeEffectsActiveOrPassive();
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
}

void GameManager::AudioCheck() {
    AudioManager* audio = Audio();
    if (audio == nullptr) {
        return;
    }
    if (platform::Prefs::GetInt(kAudioKey, 0) != 0) {
        audio->soundIsOn = false;
        audio->StopBackgroundMusic();
    } else {
        audio->soundIsOn = true;
        audio->PlayBackgroundMusic();
    }
    if (soundButtonText != nullptr) {
        soundButtonText->SetText(audio->soundIsOn ? "SOUND ON" : "SOUND OFF");
    }
}

void GameManager::ArrangeEffectsActiveOrPassive() {
    Show(laserEffect, StoredRecord().EffectsOpen);
}

void GameManager::CallAdmobAds() {
    if (noAds) {
        return;
    }
    if (AdManager* ads = Ads()) {
        ads->ShowAdmobInterstitial();
    }
}

}  // namespace skyvolley
