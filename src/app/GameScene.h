#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameContent.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/TouchFeed.h"

namespace platform {
class UiSystem;
}

namespace skyvolley {

class AdManager;
class AnimationManager;
class AudioManager;
class CannonController;
class ColorManager;
class Control;
class EndLine;
class FirebaseController;
class GameManager;
class MapManager;
class ObjectDestroyer;
class PlayGames;
class ScoreManager;
class SkillManager;
class SkinManager;
class Spawner;

// Scene switches that can be set on the command line.
struct SceneSwitches {
    bool deletePrefData = false;
    bool addAllCannons = false;
    bool noAds = false;
    bool TestAds = false;
};

// The one game scene, assembled in one place like a scene file: every object, every reference
// between components and every tuning value (from GameContent). The window and the headless
// runner both run this same scene.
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

    // One frame of the given real time (seconds).
    void Frame(float unscaledDelta) { scene_.Frame(unscaledDelta); }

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
    AudioManager* audioManager = nullptr;
    AdManager* adManager = nullptr;
    PlayGames* playGames = nullptr;
    FirebaseController* firebaseController = nullptr;
    AnimationManager* animationManager = nullptr;

    platform::GameObject* gameObjectPool = nullptr;
    platform::GameObject* pivot = nullptr;

    // Every user-interface element the game's components refer to, by the field name the
    // components use ("startPanel", "scoreText", "speedButton", ...), for the runner's state.
    std::map<std::string, platform::GameObject*> uiElements;

  private:
    void Build(const SceneSwitches& switches);

    GameContent content_;
    platform::Scene scene_;
    std::unique_ptr<platform::PhysicsWorld> physics_;
    std::unique_ptr<platform::TouchFeed> touches_;
    std::unique_ptr<platform::UiSystem> ui_;
};

}  // namespace skyvolley
