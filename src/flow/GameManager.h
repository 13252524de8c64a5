#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/GameRules.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace platform {
class Label;
class Localization;
class Slider;
class Toggle;
}  // namespace platform

namespace skyvolley {

class AdManager;
class AnimationManager;
class AudioManager;
class Control;
class MapManager;
class ObjectDestroyer;
class Obstacle;
class PlayGames;
class ScoreManager;
class SkillManager;
class SkinManager;
class Spawner;

// Runs the life of a game: the start screen, starting, losing, reviving and clearing a game,
// the high score, the launch counters, the global time scale, and every menu, settings,
// pause and in-game panel handler.
class GameManager : public platform::Component {
  public:
    // Flags shared by the whole game (one copy each).
    static inline bool gamePaused = false;
    static inline bool skillButtonPressed = false;
    static inline bool mapButtonPressed = false;
    static inline bool networkConnected = false;
    static inline float defaultTimeScale = fixed::kNormalTimeScale;
    // Puts the shared flags back to their values at program start (a fresh scene in tests).
    static void ResetStatics();

    // Scene settings: panels and screen objects.
    platform::GameObject* startPanel = nullptr;
    platform::GameObject* endPanel = nullptr;
    platform::GameObject* cannonsPanel = nullptr;
    platform::GameObject* settingsPanel = nullptr;
    platform::GameObject* shopPanel = nullptr;
    platform::GameObject* pausedPanel = nullptr;
    platform::GameObject* pauseButton = nullptr;
    platform::GameObject* reviveButton = nullptr;
    platform::Template collisionObtackleParticlePrefab;
    platform::GameObject* gameBackgroundImage = nullptr;
    platform::GameObject* trajectory = nullptr;
    platform::GameObject* inGameSkillsButton = nullptr;
    platform::GameObject* gameObjectPool = nullptr;
    platform::GameObject* skill4Button = nullptr;
    platform::GameObject* skill4IsActiveImage = nullptr;
    platform::GameObject* inGameMapButton = nullptr;
    platform::GameObject* mapManager = nullptr;
    platform::Template inAppRewiewManager;
    Control* controlManager = nullptr;
    platform::Label* scoreText = nullptr;
    platform::Label* highScoreText = nullptr;
    platform::Label* endScoreText = nullptr;
    platform::Label* bestScoreText = nullptr;
    platform::Label* endHighScoreText = nullptr;
    Spawner* spawnManager = nullptr;

    bool gameIsOver = false;
    bool gameStart = false;
    bool deletePrefData = false;
    bool addAllCannons = false;

    // Scene settings used by the menus and settings.
    platform::GameObject* laserEffect = nullptr;
    platform::GameObject* settingSliderMusic = nullptr;
    platform::GameObject* settingSliderEffect = nullptr;
    platform::GameObject* settingEffectToggle = nullptr;
    platform::GameObject* settingsAutoSpeedClickToggle = nullptr;
    platform::GameObject* setting3dBgToggle = nullptr;
    platform::GameObject* inGameSkillsPanel = nullptr;
    platform::GameObject* inGameMapPanel = nullptr;
    std::array<std::string, 2> skillPanelButtonSprites{"button.skills", "button.skills.open"};
    std::array<std::string, 2> mapPanelButtonSprites{"button.map", "button.map.open"};
    bool noAds = false;
    // The game's rules; the controller reads the spawner's difficulty by play count from them.
    GameRules rules;

    // The string tables the labels' words come from; without them a text shows its entry name.
    const platform::Localization* localization = nullptr;

    // The "_Rotation" of the sky, written every frame while a game with the rotating sky runs.
    float skyRotation = 0.0f;

    void Start() override;
    void Update() override;

    // Every game has its own number, which changes whenever a game is cleared. What a game
    // sets going that can outlast it (the waits of its end sequence, its gems and coins in
    // flight) remembers the number and acts only while that game is still the current one, so
    // nothing of a lost or abandoned game reaches the start screen or the next game.
    std::uint64_t currentGame() const { return currentGame_; }
    bool IsCurrentGame(std::uint64_t game) const { return game == currentGame_; }
    // The action, to run later only if this game is still the current one then (and the
    // controller still there); otherwise it is dropped.
    std::function<void()> ForThisGame(std::function<void()> action);
    // ForThisGame on the scene's controller; a scene without one runs the action as it is.
    static std::function<void()> ForThisGame(const platform::Scene& scene,
                                             std::function<void()> action);

    // Game state.
    void StartButton();
    void RestartButton();
    void HomeButton();
    void Revive();
    void EndPanelActivation();
    void HighScoreCheck();
    void StartPanelActivation();
    void Initialize();
    void ClearGame();
    void ClearObjectPool();
    void ArrangeSpawnerFrequencies();
    bool CheckScreenHasObtackle() const;
    std::vector<Obstacle*> GetInScreenObtackles() const;
    void ShowInAppRewiew();
    platform::Routine GamePlay();

    // Menus, panels and settings.
    void SkinsButton();
    void SkinsPanelActivation();
    void SkinsBackButton();
    void SettingsPanelActivation();
    void SettingsBackButton();
    void ShopPanelActivation();
    void PauseButton();
    void PausedPanelActivation();
    void ResumeButton();
    void AudioButton();
    void InGameSkillsButton();
    void InGameMapButton();
    void SettingSliderMusicOnChange();
    void SettingSliderEffectsOnChange();
    void SettingToggleOnChange();
    void AudioCheck();
    void ArrangeEffectsActiveOrPassive();
    void CallAdmobAds();
    platform::Routine SkillButtonPressedColdown();
    platform::Routine MapButtonPressedColdown();

  private:
    // The components this one drives: the scene's reference when set, else the single instance.
    Control* Aiming() const;
    Spawner* Rows() const;
    AudioManager* Audio() const;
    ScoreManager* Score() const;
    ObjectDestroyer* Catcher() const;
    MapManager* Maps() const;
    SkinManager* Shop() const;
    SkillManager* Skills() const;
    AnimationManager* Animations() const;
    AdManager* Ads() const;
    PlayGames* GameServices() const;

    std::string UiText(std::string_view entry) const;
    void SetAiming(bool enabled);
    void ClearAimingTouch();
    void ResetSkill4();
    void CollectOnScreen(const platform::GameObject& object, std::vector<Obstacle*>& out) const;
    void ReopenAimingAfterRevive();

    std::uint64_t currentGame_ = 1;
};

}  // namespace skyvolley
