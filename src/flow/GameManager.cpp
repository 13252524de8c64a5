#include "flow/GameManager.h"

#include <numeric>

#include "flow/AnimationManager.h"
#include "flow/DatabaseHelper.h"
#include "flow/GeneralHelper.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"
#include "progression/MapManager.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "services/PlayGames.h"
#include "sound/AudioManager.h"

namespace skyvolley {
namespace {

constexpr std::string_view kHighScoreKey = "HighScore";
constexpr std::string_view kAudioKey = "Audio";
constexpr int kAllCannonsCount = 16;
constexpr int kReviewLaunch = 10;
constexpr float kTouchGuardSeconds = 0.15f;
constexpr float kFirstRoundDelaySeconds = 1.0f;
constexpr float kSkyDegreesPerSecond = 2.0f;
constexpr float kSettingsScale = 10.0f;  // the sliders run 0 to 10 for volumes of 0 to 1

void Show(platform::GameObject* object, bool visible) {
    if (object != nullptr) {
        object->SetActive(visible);
    }
}

void Enable(platform::Component* component, bool enabled) {
    if (component != nullptr) {
        component->SetEnabled(enabled);
    }
}

void MakeInteractable(platform::GameObject* object) {
    if (object == nullptr) {
        return;
    }
    if (auto* button = object->GetComponent<platform::Button>()) {
        button->interactable = true;
    }
}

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

int StoredHighScore() {
    return platform::Prefs::GetInt(kHighScoreKey, 0);
}

UserModel StoredRecord() {
    return DatabaseHelper::GetUserModel().value_or(DatabaseHelper::FirstLoginRecord());
}

}  // namespace

void GameManager::ResetStatics() {
    gamePaused = false;
    skillButtonPressed = false;
    mapButtonPressed = false;
    networkConnected = false;
    defaultTimeScale = 1.4f;
}

// ---- the components this one drives ----

Control* GameManager::Aiming() const {
    return controlManager != nullptr ? controlManager : scene().FindObjectOfType<Control>();
}

Spawner* GameManager::Rows() const {
    return spawnManager != nullptr ? spawnManager : scene().FindObjectOfType<Spawner>();
}

AudioManager* GameManager::Audio() const {
    return scene().FindObjectOfType<AudioManager>();
}

ScoreManager* GameManager::Score() const {
    return scene().FindObjectOfType<ScoreManager>();
}

ObjectDestroyer* GameManager::Catcher() const {
    return scene().FindObjectOfType<ObjectDestroyer>();
}

MapManager* GameManager::Maps() const {
    return mapManager != nullptr ? mapManager->GetComponent<MapManager>() : nullptr;
}

SkinManager* GameManager::Shop() const {
    return scene().FindObjectOfType<SkinManager>();
}

SkillManager* GameManager::Skills() const {
    return scene().FindObjectOfType<SkillManager>();
}

AnimationManager* GameManager::Animations() const {
    return scene().FindObjectOfType<AnimationManager>();
}

AdManager* GameManager::Ads() const {
    return scene().FindObjectOfType<AdManager>();
}

PlayGames* GameManager::GameServices() const {
    return scene().FindObjectOfType<PlayGames>();
}

std::string GameManager::UiText(std::string_view entry) const {
    return localization != nullptr ? localization->Get("UI", entry) : std::string(entry);
}

void GameManager::SetAiming(bool enabled) {
    Enable(Aiming(), enabled);
}

void GameManager::ClearAimingTouch() {
    if (Control* aiming = Aiming()) {
        aiming->touching = false;
    }
}

void GameManager::ResetSkill4() {
    SkillManager::Skill4IsActiveRound = 0;
    Show(skill4IsActiveImage, false);
}

// ---- start of the scene ----

void GameManager::Start() {
    time().SetTimeScale(defaultTimeScale);
    if (deletePrefData) {
        platform::Prefs::DeleteAll();
    }
    if (addAllCannons) {
        // On a first launch (or right after the erase above) there is no record to give the
        // cannons to yet; the first-login record is made first so the switch works then too.
        DatabaseHelper::CheckFirstLogin();
        UserModel record = StoredRecord();
        record.HaveCannons.resize(kAllCannonsCount);
        std::iota(record.HaveCannons.begin(), record.HaveCannons.end(), 1);
        DatabaseHelper::SetUserModel(record);
    }
    if (spawnManager == nullptr) {
        spawnManager = scene().FindObjectOfType<Spawner>();
    }
    DatabaseHelper::CheckFirstLogin();
    if (PlayGames* services = GameServices()) {
        services->AddScoreToLeaderboard(StoredHighScore());
    }
    if (ScoreManager* score = Score()) {
        score->UpdateTokenText();
    }
    StartPanelActivation();
    AudioCheck();
    if (AudioManager* audio = Audio()) {
        audio->PlayBackgroundMusic();
    }
    ArrangeEffectsActiveOrPassive();
    DatabaseHelper::IncrementSessionCount();
    if (DatabaseHelper::GetSessionCount() == kReviewLaunch) {
        ShowInAppRewiew();
    }
}

void GameManager::Update() {
    // The record is read every frame on purpose: the sky switch takes effect the moment the
    // player changes it.
    if (gameStart && StoredRecord().Background3d) {
        skyRotation = kSkyDegreesPerSecond * static_cast<float>(time().time());
    }
}

void GameManager::ShowInAppRewiew() {
    if (!inAppRewiewManager) {
        platform::Log::Line("review: no review-flow template is set; the prompt is skipped");
        return;
    }
    scene().Instantiate(inAppRewiewManager, platform::Vector3{});
}

// ---- start screen and clearing ----

void GameManager::StartPanelActivation() {
    Initialize();
    Show(startPanel, true);
    Show(endPanel, false);
    Show(cannonsPanel, false);
    Show(shopPanel, false);
    Show(pausedPanel, false);
    Show(settingsPanel, false);
    Show(gameBackgroundImage, true);
    ClearGame();
    HighScoreCheck();
    if (Control* aiming = Aiming()) {
        aiming->FixCannonPosition();
    }
}

void GameManager::Initialize() {
    Enable(scoreText, false);
    Enable(bestScoreText, false);
    Show(pauseButton, false);
    Show(inGameSkillsButton, false);
    Show(inGameMapButton, false);
    SetAiming(false);
}

void GameManager::ClearGame() {
    if (Control* aiming = Aiming()) {
        Show(aiming->speedButton, false);
        aiming->tempBallCount = 1;
        aiming->totalBallCount = 1;
        aiming->countOfBalls = 1;
        aiming->UpdateBallCounterText();
        aiming->UpdateBalls();
        // Every game begins closed, whatever the last one left behind: aiming opens only at the
        // first round change, and no shot of an abandoned volley is still to come.
        aiming->canShoot = false;
        aiming->CancelInvoke("Shoot");
    }
    Show(pauseButton, false);
    Show(inGameSkillsButton, false);
    Show(inGameMapButton, false);
    Show(trajectory, false);
    Enable(scoreText, false);
    Enable(bestScoreText, false);
    gameIsOver = false;
    ScoreManager* score = Score();
    if (score != nullptr) {
        score->score = 0;
    }
    MapManager::currentActiveStepIndex = -1;
    if (MapManager* maps = Maps()) {
        maps->CheckMapChange(false);
    }
    if (score != nullptr) {
        score->ClearScoreText();
    }
    ClearObjectPool();
    if (Spawner* rows = Rows()) {
        rows->CancelInvoke();
    }
    ObjectDestroyer* catcher = Catcher();
    if (catcher != nullptr) {
        catcher->CancelInvoke();
        catcher->roundCounterer = 0;
    }
    gameStart = false;
    Enable(highScoreText, true);
    if (SkinManager* shop = Shop()) {
        shop->CheckForBuy();
    }
    Show(reviveButton, true);
}

void GameManager::ClearObjectPool() {
    if (gameObjectPool == nullptr) {
        return;
    }
    // A copy: the list is the pool's own, and destroying must not pull it from under the loop.
    const std::vector<platform::GameObject*> children = gameObjectPool->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        scene().Destroy(**child);
    }
}

// ---- a game ----

void GameManager::StartButton() {
    ResetSkill4();
    MakeInteractable(skill4Button);
    DatabaseHelper::IncrementPlayCount();
    ArrangeSpawnerFrequencies();
    gameStart = true;
    gamePaused = false;
    Show(pauseButton, true);
    Enable(scoreText, true);
    Enable(bestScoreText, true);
    if (StoredRecord().Background3d) {
        Show(gameBackgroundImage, false);
    }
    if (bestScoreText != nullptr) {
        bestScoreText->text =
            UiText("UIBest") + ": " + GeneralHelper::FormatNumber(StoredHighScore());
    }
    Show(startPanel, false);
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
        audio->GameStartVoice();
    }
    if (Spawner* rows = Rows()) {
        rows->Spawn();
    }
    SetAiming(true);
    if (ObjectDestroyer* catcher = Catcher()) {
        catcher->Invoke("NextRound", kFirstRoundDelaySeconds);
    }
    const int playCount = DatabaseHelper::GetPlayCount();
    if (playCount == 1) {
        if (AnimationManager* animations = Animations()) {
            animations->TutSwipeAnim();
        }
    }
    if (AdManager* ads = Ads()) {
        ads->RequestInterstitial();
    }
    Analytics::LogEvent("oyunu_baslatti", "OynamaSayisi", playCount);
}

void GameManager::ArrangeSpawnerFrequencies() {
    Spawner* rows = Rows();
    if (rows == nullptr) {
        return;
    }
    const int plays = DatabaseHelper::GetPlayCount();
    float level = 0.47f;
    if (plays >= 1 && plays <= 2) {
        level = 0.58f;
    } else if (plays >= 3 && plays <= 4) {
        level = 0.53f;
    } else if (plays >= 5 && plays <= 6) {
        level = 0.5f;
    } else if (plays >= 7 && plays <= 10) {
        level = 0.49f;
    } else if (plays >= 11 && plays <= 15) {
        level = 0.48f;
    }
    rows->difficultLevel = level;
}

void GameManager::EndPanelActivation() {
    gameIsOver = true;
    if (AudioManager* audio = Audio()) {
        audio->GameOverVoice();
    }
    if (ObjectDestroyer* catcher = Catcher()) {
        catcher->skillUsedRound = false;
    }
    if (Spawner* rows = Rows()) {
        rows->CancelInvoke();
    }
    SetAiming(false);
    Show(startPanel, false);
    Show(endPanel, true);
    Show(cannonsPanel, false);
    Show(shopPanel, false);
    Show(pausedPanel, false);
    Enable(scoreText, false);
    Enable(bestScoreText, false);
    if (endScoreText != nullptr && scoreText != nullptr) {
        endScoreText->text = scoreText->text;
    }
    Show(pauseButton, false);
    Show(inGameSkillsButton, false);
    Show(inGameMapButton, false);
    HighScoreCheck();
}

void GameManager::HighScoreCheck() {
    const ScoreManager* score = Score();
    if (score != nullptr && StoredHighScore() < score->score) {
        platform::Prefs::SetInt(kHighScoreKey, score->score);
        if (PlayGames* services = GameServices()) {
            services->AddScoreToLeaderboard(score->score);
        }
    }
    const std::string best = UiText("UIBest");
    const int highScore = StoredHighScore();
    if (highScoreText != nullptr) {
        highScoreText->text = GeneralHelper::FormatNumber(highScore);
    }
    if (endHighScoreText != nullptr) {
        endHighScoreText->text = best + ": " + std::to_string(highScore);
    }
}

void GameManager::Revive() {
    Analytics::LogEvent("izle_devamet_basti");
    AdManager* ads = Ads();
    if (ads == nullptr || !ads->rewardBasedVideoAd.IsLoaded()) {
        return;
    }
    ads->rewardBasedVideoAd.Show();
    // Play goes on at once; the video's reward arrives on its own later.
    gameIsOver = false;
    Show(endPanel, false);
    Show(reviveButton, false);
    Show(pauseButton, true);
    Enable(scoreText, true);
    Enable(bestScoreText, true);
    Enable(highScoreText, true);
    SetAiming(true);
    // The finger that pressed revive lifts right after; like the resume button's, that touch
    // must not fire a volley at whatever angle the lost game left.
    gamePaused = true;
    StartCoroutine(GamePlay());
}

void GameManager::RestartButton() {
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
    StartPanelActivation();
    AudioCheck();
    Analytics::LogEvent("yeniden_oynandi");
}

void GameManager::HomeButton() {
    time().SetTimeScale(defaultTimeScale);
    if (AudioManager* audio = Audio()) {
        audio->ButtonClickSound();
    }
    StartPanelActivation();
    AudioCheck();
    MakeInteractable(inGameSkillsButton);
    MakeInteractable(inGameMapButton);
    ResetSkill4();
    Analytics::LogEvent("pause_home_basti");
}

platform::Routine GameManager::GamePlay() {
    co_await platform::WaitForSeconds{kTouchGuardSeconds};
    gamePaused = false;
}

// ---- blocks on screen ----

void GameManager::CollectOnScreen(const platform::GameObject& object,
                                  std::vector<Obstacle*>& out) const {
    if (!object.activeSelf() || object.isDestroying()) {
        return;
    }
    for (const auto& component : object.components()) {
        auto* block = dynamic_cast<Obstacle*>(component.get());
        if (block != nullptr && !block->isDestroying() && object.position().y >= kOnScreenMinY) {
            out.push_back(block);
        }
    }
    for (const platform::GameObject* child : object.children()) {
        CollectOnScreen(*child, out);
    }
}

std::vector<Obstacle*> GameManager::GetInScreenObtackles() const {
    std::vector<Obstacle*> blocks;
    if (gameObjectPool != nullptr) {
        CollectOnScreen(*gameObjectPool, blocks);
    }
    return blocks;
}

bool GameManager::CheckScreenHasObtackle() const {
    return !GetInScreenObtackles().empty();
}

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
    platform::Prefs::SetInt(kAudioKey, platform::Prefs::GetInt(kAudioKey, 0) == 0 ? 1 : 0);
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
    UserModel record = StoredRecord();
    record.SoundMusic = slider->value() / kSettingsScale;
    DatabaseHelper::SetUserModel(record);
    if (AudioManager* audio = Audio()) {
        audio->SetSoundVolume();
    }
}

void GameManager::SettingSliderEffectsOnChange() {
    const auto* slider = WidgetOn<platform::Slider>(settingSliderEffect);
    if (slider == nullptr) {
        return;
    }
    UserModel record = StoredRecord();
    record.SoundEffect = slider->value() / kSettingsScale;
    DatabaseHelper::SetUserModel(record);
    if (AudioManager* audio = Audio()) {
        audio->SetSoundVolume();
        audio->ButtonClickSound();  // heard at the new level
    }
}

void GameManager::SettingToggleOnChange() {
    const auto* effects = WidgetOn<platform::Toggle>(settingEffectToggle);
    const auto* sky = WidgetOn<platform::Toggle>(setting3dBgToggle);
    const auto* speed = WidgetOn<platform::Toggle>(settingsAutoSpeedClickToggle);
    UserModel record = StoredRecord();
    // A control the scene lacks leaves its setting as it was.
    record.EffectsOpen = effects != nullptr ? effects->isOn() : record.EffectsOpen;
    record.Background3d = sky != nullptr ? sky->isOn() : record.Background3d;
    record.AutoSpeedButtonClick = speed != nullptr ? speed->isOn() : record.AutoSpeedButtonClick;
    DatabaseHelper::SetUserModel(record);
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
