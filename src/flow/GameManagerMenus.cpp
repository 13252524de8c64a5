/*
 * Answers the menus, the pause screen, the in-game skills and map panels and the settings. Panel
 * handlers mostly switch objects on and off; going back to the start screen goes through
 * StartPanelActivation, which clears the field as well. A pause lasts from PauseButton until the
 * GamePlay wait begun by ResumeButton ends, and the two in-game panel buttons raise flags of their
 * own for an equally short time. Volumes and toggles are kept in the user record, sound on or off
 * in the preferences, and a handler stores the new value before calling the code that applies it.
 */
#include "flow/GameManager.h"

#include <string>
#include <string_view>

#include "flow/DatabaseHelper.h"
#include "flow/GameManagerHelpers.h"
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

// Zero, which is also what a missing entry reads as, means sound on; any other value means off.
constexpr std::string_view kAudioKey = "Audio";
constexpr float kSettingsScale = 10.0f;  // the sliders run 0 to 10 for volumes of 0 to 1

void SetSprite(const platform::Reference<platform::GameObject>& object, const std::string& sprite) {
    ComponentOn<platform::Image>(object).sprite = sprite;
}

}  // namespace

// ---- menus and panels ----

void GameManager::SkinsButton() {
    Shop().SkinCheck();
    SkinsPanelActivation();
    Analytics::LogEvent("topculara_giren", "topculara_giren", 1);
    Audio().ButtonClickSound();
}

void GameManager::SkinsPanelActivation() {
    startPanel->SetActive(false);
    cannonsPanel->SetActive(true);
    pausedPanel->SetActive(false);
    shopPanel->SetActive(false);
}

// StartPanelActivation also runs ClearGame, so going back empties the object pool and moves on to
// a new game number.
void GameManager::SkinsBackButton() {
    StartPanelActivation();
    Audio().ButtonClickSound();
}

void GameManager::SettingsPanelActivation() {
    Audio().ButtonClickSound();
    startPanel->SetActive(false);
    settingsPanel->SetActive(true);
    // One copy of the record fills all the controls; with no record stored, the first-login values
    // are shown.
    const UserModel record = StoredRecord();
    // The controls are loaded without telling their handlers: a handler stores every setting
    // at once, and would store the controls that are not loaded yet over the record.
    ComponentOn<platform::Slider>(settingSliderEffect)
        .SetValue(record.SoundEffect * kSettingsScale, false);
    ComponentOn<platform::Slider>(settingSliderMusic)
        .SetValue(record.SoundMusic * kSettingsScale, false);
    ComponentOn<platform::Toggle>(settingEffectToggle).SetIsOn(record.EffectsOpen, false);
    ComponentOn<platform::Toggle>(setting3dBgToggle).SetIsOn(record.Background3d, false);
    ComponentOn<platform::Toggle>(settingsAutoSpeedClickToggle)
        .SetIsOn(record.AutoSpeedButtonClick, false);
}

void GameManager::SettingsBackButton() {
    StartPanelActivation();
    Audio().ButtonClickSound();
    Analytics::LogEvent("ayarlara_girildi");
}

void GameManager::ShopPanelActivation() {
    Audio().ButtonClickSound();
    startPanel->SetActive(false);
    cannonsPanel->SetActive(false);
    shopPanel->SetActive(true);
}

// Only raises gamePaused; it stays up through the whole pause, until the wait started by
// ResumeButton lowers it.
void GameManager::PauseButton() {
    gamePaused = true;
    pauseButton->SetActive(false);
    PausedPanelActivation();
    scoreText->SetEnabled(false);
    highScoreText->SetEnabled(false);
    Audio().StopBackgroundMusic();
    Audio().ButtonClickSound();
    time().SetTimeScale(0.0f);
    // The panel handlers are toggles, so each is called only when its panel is open; calling it on
    // a closed panel would open that panel during the pause.
    if (inGameSkillsPanel->activeSelf()) {
        InGameSkillsButton();
    }
    if (inGameMapPanel->activeSelf()) {
        InGameMapButton();
    }
    Analytics::LogEvent("pause_basti");
}

void GameManager::PausedPanelActivation() {
    startPanel->SetActive(false);
    endPanel->SetActive(false);
    cannonsPanel->SetActive(false);
    pausedPanel->SetActive(true);
    ClearAimingTouch();
}

// gamePaused is still true when this returns. GamePlay lowers it 0.15 seconds later, so the touch
// that pressed resume does not fire a volley. The time scale returns to defaultTimeScale, whatever
// it was before the pause.
void GameManager::ResumeButton() {
    time().SetTimeScale(defaultTimeScale);
    Audio().PlayBackgroundMusic();
    Audio().ButtonClickSound();
    scoreText->SetEnabled(true);
    highScoreText->SetEnabled(true);
    pauseButton->SetActive(true);
    pausedPanel->SetActive(false);
    StartCoroutine(GamePlay());
    Analytics::LogEvent("pause_devam_et_basti");
}

void GameManager::AudioButton() {
    // The click goes out under the old setting: heard when turning sound off, not when on.
    Audio().ButtonClickSound();
    // The read and the write share one transaction, so the flip works on the value it replaces. On
    // a first press the missing entry reads 0 and 1 is stored, which turns sound off.
    platform::Prefs::Transaction([] {
        platform::Prefs::SetInt(kAudioKey, platform::Prefs::GetInt(kAudioKey, 0) == 0 ? 1 : 0);
    });
    AudioCheck();
}

// Toggles the panel: the state read at the start picks the branch, and its opposite is set at the
// end. Opening it closes the map panel through that panel's own handler, so at most one of the two
// stays open.
void GameManager::InGameSkillsButton() {
    Analytics::LogEvent("skill_buton_basti");
    skillButtonPressed = true;
    const bool wasOpen = inGameSkillsPanel->activeSelf();
    if (wasOpen) {
        SetSprite(inGameSkillsButton, skillPanelButtonSprites[0]);
    } else {
        SetSprite(inGameSkillsButton, skillPanelButtonSprites[1]);
        Audio().SkillPanelSound();
        // The skills panel is still closed here, so the map handler does not call back.
        if (inGameMapPanel->activeSelf()) {
            InGameMapButton();
        }
    }
    inGameSkillsPanel->SetActive(!wasOpen);
    ClearAimingTouch();
    StartCoroutine(SkillButtonPressedColdown());
    SkillManager& skills = Skills();
    // Reset on closing as well as on opening, so a request value set earlier does not carry over
    // to the next time the panel is used.
    skills.skillManagerRequestRewardSkill = 0;
    skills.ArrangeSkillButtonPriceUIStatus();
}

void GameManager::InGameMapButton() {
    Analytics::LogEvent("map_buton_basti");
    mapButtonPressed = true;
    const bool wasOpen = inGameMapPanel->activeSelf();
    if (wasOpen) {
        SetSprite(inGameMapButton, mapPanelButtonSprites[0]);
    } else {
        SetSprite(inGameMapButton, mapPanelButtonSprites[1]);
        Audio().MapPanelSound();
        Maps().ArrangeMapSteps();
        // The skills handler finds its panel open and takes its closing branch, which never looks
        // at the map panel, so the two handlers cannot call each other endlessly.
        if (inGameSkillsPanel->activeSelf()) {
            InGameSkillsButton();
        }
    }
    inGameMapPanel->SetActive(!wasOpen);
    ClearAimingTouch();
    StartCoroutine(MapButtonPressedColdown());
}

// Keeps skillButtonPressed up for 0.15 seconds after the press, then lowers it.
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
    // A slider at 7 gives a volume of 0.7, the reverse of the scaling done when the settings panel
    // is loaded.
    const float volume = ComponentOn<platform::Slider>(settingSliderMusic).value() / kSettingsScale;
    DatabaseHelper::ChangeUserModel([volume](UserModel& record) { record.SoundMusic = volume; });
    Audio().SetSoundVolume();
}

void GameManager::SettingSliderEffectsOnChange() {
    const float volume =
        ComponentOn<platform::Slider>(settingSliderEffect).value() / kSettingsScale;
    DatabaseHelper::ChangeUserModel([volume](UserModel& record) { record.SoundEffect = volume; });
    Audio().SetSoundVolume();
    Audio().ButtonClickSound();  // heard at the new level
}

// Stores all three toggles together, whichever one changed, so each must already show its stored
// value before this runs; SettingsPanelActivation sees to that by loading them silently.
void GameManager::SettingToggleOnChange() {
    const bool effectsOn = ComponentOn<platform::Toggle>(settingEffectToggle).isOn();
    const bool skyOn = ComponentOn<platform::Toggle>(setting3dBgToggle).isOn();
    const bool speedOn = ComponentOn<platform::Toggle>(settingsAutoSpeedClickToggle).isOn();
    DatabaseHelper::ChangeUserModel([effectsOn, skyOn, speedOn](UserModel& record) {
        record.EffectsOpen = effectsOn;
        record.Background3d = skyOn;
        record.AutoSpeedButtonClick = speedOn;
    });
    // The laser effect has to be switched here, while the sky needs no call because Update reads
    // its setting from the record each frame.
    ArrangeEffectsActiveOrPassive();
    Audio().ButtonClickSound();
}

// Brings the sound flag, the music and the button caption in line with the stored choice. It
// changes nothing stored, so it can be run again after any return to the start screen.
void GameManager::AudioCheck() {
    AudioManager& audio = Audio();
    if (platform::Prefs::GetInt(kAudioKey, 0) != 0) {
        audio.soundIsOn = false;
        audio.StopBackgroundMusic();
    } else {
        audio.soundIsOn = true;
        audio.PlayBackgroundMusic();
    }
    soundButtonText->SetText(audio.soundIsOn ? "SOUND ON" : "SOUND OFF");
}

void GameManager::ArrangeEffectsActiveOrPassive() {
    laserEffect->SetActive(StoredRecord().EffectsOpen);
}

void GameManager::CallAdmobAds() {
    if (noAds) {
        return;
    }
    Ads().ShowAdmobInterstitial();
}

}  // namespace skyvolley
