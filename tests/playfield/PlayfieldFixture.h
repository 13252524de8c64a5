#pragma once

// A small play field for the aiming, ball, block and score tests: a fresh scene and
// preference store, the cannon catalogue on the aiming pivot, the score component with its
// labels and gem icons, and the components that blocks read their HP inputs from. Components
// whose own start steps are not under test are switched off, so their start never runs; the
// others find them as the single instances they are. The aiming, score and skill components are
// wired whole, as in the assembled scene; the switched-off game controller is there for its
// game state and game number only, and the tests that need its panels use the game scene.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "flow/ClassWideState.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "platform/Collider.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/TempPrefs.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Collision.h"
#include "playfield/ColorManager.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "playfield/Spawner.h"
#include "progression/CameraShake.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "sound/AudioManager.h"

namespace test_support {

struct CannonSpec {
    int id;
    int damage;
};

class PlayfieldFixture {
  public:
    explicit PlayfieldFixture(std::initializer_list<CannonSpec> catalogue = {{1, 10}}) {
        skyvolley::ResetClassWideState();
        platform::Random::Seed(7);
        skyvolley::DatabaseHelper::CheckFirstLogin();

        game = &scene.CreateObject("GameManager").AddComponent<skyvolley::GameManager>();
        game->SetEnabled(false);
        game->collisionObtackleParticlePrefab = Named("HitEffect");  // every ball takes it
        audio = &scene.CreateObject("AudioManager").AddComponent<skyvolley::AudioManager>();
        skills = &scene.CreateObject("SkillManager").AddComponent<skyvolley::SkillManager>();
        skills->SetEnabled(false);
        spawner = &scene.CreateObject("Spawner").AddComponent<skyvolley::Spawner>();
        spawner->SetEnabled(false);
        catcher = &scene.CreateObject("Catcher").AddComponent<skyvolley::ObjectDestroyer>();
        catcher->SetEnabled(false);
        colours = &scene.CreateObject("ColorManager").AddComponent<skyvolley::ColorManager>();
        for (int band = 0; band < 9; ++band) {
            colours->materials.push_back("block.band" + std::to_string(band));
            colours->textColors.push_back({band / 8.0f, 0.5f, 0.25f, 1.0f});
        }
        BuildScore();
        BuildPivot(catalogue);
        WireSkills();
    }

    // The active cannon's id in the player record.
    static void SetActiveCannonId(int id) {
        skyvolley::UserModel record = *skyvolley::DatabaseHelper::GetUserModel();
        record.ActiveCannon = id;
        record.HaveCannons.push_back(id);
        skyvolley::DatabaseHelper::SetUserModel(record);
    }

    static void SetEffectsOpen(bool open) {
        skyvolley::UserModel record = *skyvolley::DatabaseHelper::GetUserModel();
        record.EffectsOpen = open;
        skyvolley::DatabaseHelper::SetUserModel(record);
    }

    static skyvolley::UserModel Record() { return *skyvolley::DatabaseHelper::GetUserModel(); }

    // A block as the spawner lays it: a root with the hit clip, a child with the block.
    static platform::Template BlockTemplate() {
        return [](platform::Scene& s) -> platform::GameObject& {
            platform::GameObject& root = s.CreateObject("Block");
            root.AddComponent<platform::AnimationPlayer>();
            platform::GameObject& body = s.CreateObject("BlockBody", &root);
            body.SetTag("Obstacle");
            body.AddComponent<platform::MeshRenderer>();
            auto& label = body.AddComponent<platform::Label>();
            label.worldSpace = true;
            auto& block = body.AddComponent<skyvolley::Obstacle>();
            block.hpText = &label;
            block.explosionParticle = Named("Explosion");
            return root;
        };
    }

    // A ball of a volley, a pickup's extra ball or the skill ball, by its tag.
    static platform::Template BallTemplate(std::string tag) {
        return [tag = std::move(tag)](platform::Scene& s) -> platform::GameObject& {
            platform::GameObject& ball = s.CreateObject("Ball");
            ball.SetTag(tag);
            ball.AddComponent<platform::Rigidbody>();
            ball.AddComponent<platform::CircleCollider>(0.2f);
            auto& collision = ball.AddComponent<skyvolley::Collision>();
            collision.maxVelocity = 20.0f;
            collision.tokenCoin = Named("Coin");
            return ball;
        };
    }

    // An empty object of that name (effects, gems, coins).
    static platform::Template Named(std::string name) {
        return [name = std::move(name)](platform::Scene& s) -> platform::GameObject& {
            return s.CreateObject(name);
        };
    }

    // Lays a block and runs its start step; returns its component.
    skyvolley::Obstacle& LayBlock(platform::Vector3 at = {0.0f, -8.0f, 0.0f}) {
        platform::GameObject& root = scene.Instantiate(BlockTemplate(), at, {}, pool);
        scene.RunPendingStarts();
        return *root.children().front()->GetComponent<skyvolley::Obstacle>();
    }

    std::size_t CountNamed(std::string_view name) const {
        std::size_t count = 0;
        for (platform::GameObject* root : scene.RootObjects()) {
            if (root->name() == name && !root->isDestroying()) {
                ++count;
            }
        }
        return count;
    }

    // Runs frames of 1/60 s until `seconds` of game time have passed.
    void Run(double seconds) {
        const double end = scene.time().time() + seconds;
        while (scene.time().time() < end - 1e-9) {
            scene.Frame(1.0f / 60.0f);
        }
    }

    test_support::TempPrefs prefs;
    platform::Scene scene;
    platform::UiSystem ui{scene};
    skyvolley::GameManager* game = nullptr;
    skyvolley::AudioManager* audio = nullptr;
    skyvolley::SkillManager* skills = nullptr;
    skyvolley::Spawner* spawner = nullptr;
    skyvolley::ObjectDestroyer* catcher = nullptr;
    skyvolley::ColorManager* colours = nullptr;
    skyvolley::ScoreManager* score = nullptr;
    std::vector<platform::Label*> scoreLabels;  // score, token, gem1..gem4, damage
    platform::GameObject* pool = nullptr;
    platform::GameObject* pivot = nullptr;
    skyvolley::Control* control = nullptr;
    skyvolley::CannonController* catalogue = nullptr;
    std::vector<skyvolley::Cannon*> cannons;

  private:
    platform::GameObject& Widget(const std::string& name, bool active = true) {
        platform::GameObject& object = scene.CreateObject(name);
        object.AddComponent<platform::Image>().sprite = name + ".open";
        object.SetActive(active);
        return object;
    }

    platform::Button& SkillButton(const std::string& name) {
        return Widget(name).AddComponent<platform::Button>();
    }

    void WireSkills() {
        skills->gameManager = game;
        skills->scoreManager = score;
        skills->cannonController = catalogue;
        skills->audioManager = audio;
        skills->directionalLight = &scene.CreateObject("Light").AddComponent<platform::Light>();
        skills->cameraShake = &scene.CreateObject("Camera").AddComponent<skyvolley::CameraShake>();
        skills->objectDestroyer = catcher;
        skills->skill1Particle = Named("Skill1Effect");
        skills->skill2Particle = Named("Skill2Effect");
        skills->skill4Particle = Named("Skill4Effect");
        skills->bulletSkill2 = BallTemplate("SkillBullet");
        skills->skillButton = &SkillButton("InGameSkillsButton");
        skills->skill1Button = &SkillButton("Skill1Button");
        skills->skill2Button = &SkillButton("Skill2Button");
        skills->skill3Button = &SkillButton("Skill3Button");
        skills->skill4Button = &SkillButton("Skill4Button");
        skills->skill1PriceUI = &Widget("Skill1PriceUI");
        skills->skill2PriceUI = &Widget("Skill2PriceUI");
        skills->skill3PriceUI = &Widget("Skill3PriceUI");
        skills->skill4PriceUI = &Widget("Skill4PriceUI");
        skills->skill1WatchAdUI = &Widget("Skill1WatchAdUI");
        skills->skill2WatchAdUI = &Widget("Skill2WatchAdUI");
        skills->skill3WatchAdUI = &Widget("Skill3WatchAdUI");
        skills->skill4WatchAdUI = &Widget("Skill4WatchAdUI");
        // This field has no ads: the skill video (a skill short of coins) is the game scene's.
    }

    platform::Label& AddLabel(const std::string& name, bool withAnimation) {
        platform::GameObject& object = scene.CreateObject(name);
        if (withAnimation) {
            object.AddComponent<platform::AnimationPlayer>();
        }
        auto& label = object.AddComponent<platform::Label>();
        scoreLabels.push_back(&label);
        return label;
    }

    void BuildScore() {
        score = &scene.CreateObject("ScoreManager").AddComponent<skyvolley::ScoreManager>();
        score->scoreText = &AddLabel("ScoreText", true);
        score->tokenText = &AddLabel("TokenText", true);
        score->gem1Text = &AddLabel("Gem1Text", false);
        score->gem2Text = &AddLabel("Gem2Text", false);
        score->gem3Text = &AddLabel("Gem3Text", false);
        score->gem4Text = &AddLabel("Gem4Text", false);
        score->damageText = &AddLabel("DamageText", false);
        platform::GameObject* icons[4];
        for (int kind = 1; kind <= 4; ++kind) {
            icons[kind - 1] = &scene.CreateObject("Gem" + std::to_string(kind) + "Icon");
            icons[kind - 1]->SetPosition({-3.0f + kind, 9.0f, 0.0f});
        }
        score->gem1Icon = icons[0];
        score->gem2Icon = icons[1];
        score->gem3Icon = icons[2];
        score->gem4Icon = icons[3];
        score->gem1Object = Named("FlyingGem1");
        score->gem2Object = Named("FlyingGem2");
        score->gem3Object = Named("FlyingGem3");
        score->gem4Object = Named("FlyingGem4");
    }

    void BuildPivot(std::initializer_list<CannonSpec> catalogueSpec) {
        pool = &scene.CreateObject("GameObjectPool");
        pivot = &scene.CreateObject("Pivot");
        pivot->SetPosition({0.0f, 8.5f, 0.0f});
        pivot->SetEulerAngles({0.0f, 0.0f, 180.0f});
        platform::GameObject& catalogueObject = scene.CreateObject("Cannons", pivot);
        scene.CreateObject("Trajectory", pivot);
        catalogue = &catalogueObject.AddComponent<skyvolley::CannonController>();
        for (const CannonSpec& entry : catalogueSpec) {
            platform::GameObject& object =
                scene.CreateObject("Cannon" + std::to_string(entry.id), &catalogueObject);
            auto& cannon = object.AddComponent<skyvolley::Cannon>();
            cannon.CannonId = entry.id;
            cannon.CannonDamage = entry.damage;
            cannon.CannonBulletSpeed = 500.0f;
            cannon.CannonFireSound = "Shot" + std::to_string(entry.id);
            cannon.CannonFireEffect = Named("Muzzle");
            cannon.CannonBullet = BallTemplate("Bullet");
            cannons.push_back(&cannon);
        }
        catalogue->cannons = cannons;
        control = &pivot->AddComponent<skyvolley::Control>();
        control->gameObjectPool = pool;
        control->speedButton = &Widget("SpeedButton", false);
        control->skillsButton = &Widget("SkillsButton");
        control->inGameSkillsPanel = &Widget("SkillsPanel");
        control->inGameMapButton = &Widget("MapButton");
        control->inGameMapPanel = &Widget("MapPanel");
        control->ballCounterText =
            &scene.CreateObject("BallCounter").AddComponent<platform::Label>();
        control->totalBallText = &scene.CreateObject("TotalBall").AddComponent<platform::Label>();
        control->maxBallCountText = &Widget("MaxBallCount", false);
        control->audioManager = audio;
        control->ui = &ui;
        // Aiming is switched on by the tests that drive it; the blocks only read its count.
        control->SetEnabled(false);
    }
};

}  // namespace test_support
