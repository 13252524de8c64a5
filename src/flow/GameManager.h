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
#include "platform/References.h"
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
class RunKeeper;
class ScoreManager;
class SkillManager;
class SkinManager;
class Spawner;

// What the scene assembly wires into GameManager; it checks that every one is set.
struct GameManagerReferences : platform::References {
    platform::Reference<platform::GameObject> startPanel{this, "startPanel"};
    platform::Reference<platform::GameObject> endPanel{this, "endPanel"};
    platform::Reference<platform::GameObject> cannonsPanel{this, "cannonsPanel"};
    platform::Reference<platform::GameObject> settingsPanel{this, "settingsPanel"};
    platform::Reference<platform::GameObject> shopPanel{this, "shopPanel"};
    platform::Reference<platform::GameObject> pausedPanel{this, "pausedPanel"};
    platform::Reference<platform::GameObject> pauseButton{this, "pauseButton"};
    platform::Reference<platform::GameObject> reviveButton{this, "reviveButton"};
    platform::TemplateReference collisionObtackleParticlePrefab{this,
                                                                "collisionObtackleParticlePrefab"};
    platform::Reference<platform::GameObject> gameBackgroundImage{this, "gameBackgroundImage"};
    platform::Reference<platform::GameObject> trajectory{this, "trajectory"};
    platform::Reference<platform::GameObject> inGameSkillsButton{this, "inGameSkillsButton"};
    platform::Reference<platform::GameObject> gameObjectPool{this, "gameObjectPool"};
    platform::Reference<platform::GameObject> skill4Button{this, "skill4Button"};
    platform::Reference<platform::GameObject> skill4IsActiveImage{this, "skill4IsActiveImage"};
    platform::Reference<platform::GameObject> inGameMapButton{this, "inGameMapButton"};
    platform::Reference<platform::GameObject> mapManager{this, "mapManager"};
    platform::Reference<Control> controlManager{this, "controlManager"};
    platform::Reference<platform::Label> scoreText{this, "scoreText"};
    platform::Reference<platform::Label> highScoreText{this, "highScoreText"};
    platform::Reference<platform::Label> endScoreText{this, "endScoreText"};
    platform::Reference<platform::Label> bestScoreText{this, "bestScoreText"};
    platform::Reference<platform::Label> endHighScoreText{this, "endHighScoreText"};
    platform::Reference<Spawner> spawnManager{this, "spawnManager"};
    platform::Reference<platform::GameObject> laserEffect{this, "laserEffect"};
    platform::Reference<platform::GameObject> settingSliderMusic{this, "settingSliderMusic"};
    platform::Reference<platform::GameObject> settingSliderEffect{this, "settingSliderEffect"};
    platform::Reference<platform::GameObject> settingEffectToggle{this, "settingEffectToggle"};
    platform::Reference<platform::GameObject> settingsAutoSpeedClickToggle{
        this, "settingsAutoSpeedClickToggle"};
    platform::Reference<platform::GameObject> setting3dBgToggle{this, "setting3dBgToggle"};
    platform::Reference<platform::GameObject> inGameSkillsPanel{this, "inGameSkillsPanel"};
    platform::Reference<platform::GameObject> inGameMapPanel{this, "inGameMapPanel"};
    platform::Reference<const platform::Localization> localization{this, "localization"};
    // The ball count beside the cannon, the end panel's "NEW BEST" and its line of what the
    // game earned.
    platform::Reference<platform::GameObject> ballCounter{this, "ballCounter"};
    platform::Reference<platform::GameObject> newBestText{this, "newBestText"};
    platform::Reference<platform::Label> endEarningsText{this, "endEarningsText"};
    // The review prompt's object, created at the tenth launch.
    platform::TemplateReference inAppRewiewManager{this, "inAppRewiewManager"};
    // The settings' sound button's caption, which says whether sound is on.
    platform::Reference<platform::Label> soundButtonText{this, "soundButtonText"};
};

// Runs the life of a game: the start screen, starting, losing, reviving and clearing a game,
// the high score, the launch counters, the global time scale, and every menu, settings,
// pause and in-game panel handler.
class GameManager : public platform::Component, public GameManagerReferences {
  public:
    // Flags shared by the whole game (one copy each).
    static inline bool gamePaused = false;
    static inline bool skillButtonPressed = false;
    static inline bool mapButtonPressed = false;
    static inline bool networkConnected = false;
    static inline float defaultTimeScale = fixed::kNormalTimeScale;
    // Puts the shared flags back to their values at program start (a fresh scene in tests).
    static void ResetStatics();

    bool gameIsOver = false;
    bool gameStart = false;
    bool deletePrefData = false;
    bool addAllCannons = false;

    // The sprites of the in-game panel buttons: closed, open.
    std::array<std::string, 2> skillPanelButtonSprites{"button.skills", "button.skills.open"};
    std::array<std::string, 2> mapPanelButtonSprites{"button.map", "button.map.open"};
    bool noAds = false;
    // The game's rules; the controller reads the spawner's difficulty by play count from them.
    GameRules rules;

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
    // The stored best score when the game on the field began (a continued game keeps it).
    int bestBeforeThisGame() const { return bestBeforeThisGame_; }
    // The action, to run later only if this game is still the current one then (and the
    // controller still there); otherwise it is dropped.
    std::function<void()> ForThisGame(std::function<void()> action);
    // ForThisGame on the scene's controller.
    static std::function<void()> ForThisGame(const platform::Scene& scene,
                                             std::function<void()> action);

    // Game state.
    void StartButton();
    // The start screen's CONTINUE: the stored game goes on where it was stored. It is not a
    // new play: no play count, no difficulty from it, no start event.
    void ContinueButton();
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
    // The components this one drives: its references, and the single instances of the others.
    // Each is there on the assembled scene; one that is missing stops with a std::logic_error
    // naming it.
    Control& Aiming() const;
    Spawner& Rows() const;
    AudioManager& Audio() const;
    ScoreManager& Score() const;
    ObjectDestroyer& Catcher() const;
    MapManager& Maps() const;
    SkinManager& Shop() const;
    SkillManager& Skills() const;
    AnimationManager& Animations() const;
    AdManager& Ads() const;
    PlayGames& GameServices() const;
    RunKeeper& Keeper() const;

    std::string UiText(std::string_view entry) const;
    void SetAiming(bool enabled);
    void ClearAimingTouch();
    void ResetSkill4();
    void CollectOnScreen(const platform::GameObject& object, std::vector<Obstacle*>& out) const;
    void ReopenAimingAfterRevive();
    void ShowEndSummary();
    void ShowBallCounter(bool visible);

    // The stored best score when the game started: a final score above it is a new best.
    int bestBeforeThisGame_ = 0;
    void ShowPlayScreen();
    void ForgetStoredRun();

    std::uint64_t currentGame_ = 1;
};

}  // namespace skyvolley
