#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <cstdint>
#include <optional>

#include "app/GameContent.h"
#include "platform/Localization.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/TouchFeed.h"
#include "platform/services/LocalServices.h"

namespace platform {
class Light;
class ModalDialog;
class UiSystem;
}  // namespace platform

namespace skyvolley {

class AdManager;
class AnimationManager;
class AudioManager;
class BackgroundTaskManager;
class CameraShake;
class CannonController;
class ColorManager;
class Control;
class EndLine;
class FirebaseController;
class GameManager;
class MapManager;
class NotificationManager;
class ObjectDestroyer;
class PlayGames;
class RewardButton;
class RunKeeper;
class ScoreManager;
class ShopController;
class SkillManager;
class SkinManager;
class Spawner;
class UiLayout;

// Scene switches that can be set on the command line.
struct SceneSwitches {
    bool deletePrefData = false;
    bool addAllCannons = false;
    bool noAds = false;
    bool TestAds = false;

    // The outside services as they run on this device.
    double adFill = 1.0;       // share of ad requests that fill, 0 to 1
    float adLatency = 0.5f;    // seconds from an ad request to its answer
    bool signInFails = false;  // the game service refuses every sign-in
    // Reminders that come due while the game runs are shown on the desktop (session bus).
    bool desktopNotifications = false;
    // The services' date and time: the system clock, or (for replays that must not depend on
    // the wall clock) this many seconds since the epoch at the first frame, running with the
    // frames' real time.
    std::optional<std::int64_t> serviceClockStart;
};

// The one game scene, assembled in one place like a scene file: every object, every reference
// between components and every tuning value (from GameContent). The window and the headless
// runner both run this same scene.
//
// The scene starts its components in creation order (objects, then the components on each), so
// the assembly creates the aiming pivot's Control first and the GameManager second: both make
// sure the player record exists (CheckFirstLogin) before the score, shop and sound components
// read it in their own start steps. Control goes before the GameManager because the start
// screen disables aiming, and a component disabled before its start step does not start
// until it is enabled again: it would leave the catalogue showing every cannon until the
// first game.
//
// Touches: the runner and the window queue finger events into touches(); every frame the feed
// turns them into the frame's touches, and right after it the interface sees the first touch
// as its pointer. The aiming component reads the same touches, so the touch that presses a
// button is also seen by it; the game's 0.15 s flags keep such a touch from aiming.
class GameScene {
  public:
    // Builds the whole scene; its components start on the first frame. The preference store
    // must be open (platform::Prefs) before the first frame.
    GameScene(const GameContent& content, const SceneSwitches& switches);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    platform::Scene& scene() { return scene_; }
    platform::PhysicsWorld& physics() { return *physics_; }
    platform::TouchFeed& touches() { return *touches_; }
    platform::UiSystem& ui() { return *ui_; }
    const GameContent& content() const { return content_; }
    // The string tables, in the player's language; the runner may switch the language.
    platform::Localization& localization() { return localization_; }

    // One frame of the given real time (seconds); first, changes the save file could not take
    // are tried again. While a service's screen (an ad, the leaderboard, the rating card)
    // covers the game, the scene's frames are held: its game time stands still, its time
    // scale is left alone, and the frame's touches go to the screen only.
    void Frame(float unscaledDelta);

    platform::LocalServices& services() { return *services_; }
    bool ServiceScreenShowing() const { return services_->screens().showing(); }

    // The scene's components, each present once.
    GameManager* gameManager = nullptr;
    Control* control = nullptr;
    Spawner* spawner = nullptr;
    ObjectDestroyer* objectDestroyer = nullptr;
    EndLine* endLine = nullptr;
    ScoreManager* scoreManager = nullptr;
    MapManager* mapManager = nullptr;
    CannonController* cannonController = nullptr;
    ColorManager* colorManager = nullptr;
    SkinManager* skinManager = nullptr;
    SkillManager* skillManager = nullptr;
    ShopController* shopController = nullptr;
    // The view: the renderer offsets the field by the camera object's local position, so its
    // shake moves the field on screen.
    CameraShake* cameraShake = nullptr;
    platform::Light* directionalLight = nullptr;
    AudioManager* audioManager = nullptr;
    AdManager* adManager = nullptr;
    PlayGames* playGames = nullptr;
    FirebaseController* firebaseController = nullptr;
    AnimationManager* animationManager = nullptr;
    RewardButton* rewardButton = nullptr;
    NotificationManager* notificationManager = nullptr;
    BackgroundTaskManager* backgroundTaskManager = nullptr;
    RunKeeper* runKeeper = nullptr;

    platform::GameObject* gameObjectPool = nullptr;
    platform::GameObject* pivot = nullptr;
    platform::GameObject* catcher = nullptr;
    platform::GameObject* losingLine = nullptr;
    platform::ModalDialog* dialog = nullptr;

    // Every user-interface element the game's components refer to, by the field name the
    // components use ("startPanel", "scoreText", "speedButton", ...), for the runner's state.
    std::map<std::string, platform::GameObject*> uiElements;
    // The element of that name; nullptr when there is none.
    platform::GameObject* UiElement(std::string_view name) const;

    // The assembly's last step: a std::logic_error naming every reference a component of the
    // scene declares and nobody set ("ScoreManager.gem3Text, ..."), so that a wiring line that
    // goes missing stops the game at once instead of leaving a label that never changes.
    static void RequireEveryReference(const platform::Scene& scene);

  private:
    void Build(const SceneSwitches& switches);
    void BuildPivot();
    void BuildManagers();
    void BuildField();
    void BuildWalls(platform::GameObject& field);
    void WireGameManager(const UiLayout& layout, const SceneSwitches& switches);
    void WirePlayField(const UiLayout& layout);
    void WireProgression(const UiLayout& layout);
    void BuildServices(const SceneSwitches& switches);
    void WireServices();
    void PassTouchesToServiceScreen();
    void WireShop(const UiLayout& layout);
    void WireSkills(const UiLayout& layout);
    void WireRunKeeper(const UiLayout& layout);

    GameContent content_;
    platform::Localization localization_;  // outlives the components that read it
    // The services outlive the scene, whose components hold their ads and clients.
    double serviceSeconds_ = 0.0;  // real time run, for a service clock that follows the frames
    std::unique_ptr<platform::LocalServices> services_;
    platform::Scene scene_;
    std::unique_ptr<platform::PhysicsWorld> physics_;
    std::unique_ptr<platform::TouchFeed> touches_;
    std::unique_ptr<platform::UiSystem> ui_;
    std::unique_ptr<platform::SceneSystem> uiPointer_;    // runs after touches_ in the input step
    std::unique_ptr<platform::ServicePump> servicePump_;  // after uiPointer_ in the input step
    bool screenTouch_ = false;  // the finger went down on a service screen
};

}  // namespace skyvolley
