/*
 * Builds the whole game scene in code and then drives it frame by frame. The constructor sets up
 * strings, physics, touch input and the interface, then the local services, then the game objects.
 * The Build functions create objects and components, and the Wire functions afterwards fill in the
 * components' pointers, templates and settings. A last check throws if a reference is still unset,
 * so a wiring gap shows at construction. Each frame advances the services first and then goes
 * either to a service screen or to the scene, so the game stands still while such a screen is up.
 */
#include "app/GameScene.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/SoundBank.h"
#include "app/Templates.h"
#include "app/UiLayout.h"
#include "flow/AnimationManager.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "flow/RunKeeper.h"
#include "looks/Looks.h"
#include "platform/Collider.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/References.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/UiSystem.h"
#include "playfield/ColorManager.h"
#include "playfield/Control.h"
#include "playfield/DangerWarning.h"
#include "playfield/EndLine.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Spawner.h"
#include "progression/CameraShake.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "progression/MapManager.h"
#include "progression/ScoreManager.h"
#include "progression/ShopController.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"
#include "services/AdManager.h"
#include "services/BackgroundTaskManager.h"
#include "services/FirebaseController.h"
#include "services/NotificationManager.h"
#include "services/PlayGames.h"
#include "services/RManager.h"
#include "services/RewardButton.h"
#include "sound/AudioManager.h"

namespace skyvolley {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector3;

// The recoil nods the cannon's look about x from this rotation.
constexpr Vector3 kCannonLookRotation{90.0f, 180.0f, 0.0f};
constexpr float kCannonLookScale = 0.9f;
// The aiming guide: a thin line along the pivot's line of fire.
constexpr float kTrajectoryLength = 4.0f;
constexpr float kTrajectoryWidth = 0.06f;

// The ceiling is flat. A ball that rises exactly vertically (a shot at the cannon's rest angle,
// or one sent straight up by a block's flat top) cannot bounce in place for ever: it reaches
// the ceiling only from the upper rows, since a ball leaving a block at the speed cap rises at
// most maxVelocity^2 / 2g, and every return to the block takes HP off it until it bursts.
// Volleys at random angles ran no shorter with a shallow two-slope roof instead.
constexpr float kCeilingThickness = 1.0f;

// The walls reach below the catcher and above the ceiling, so nothing leaves the field sideways.
constexpr float kWallOverhang = 1.0f;
// The catcher reaches past both walls.
constexpr float kCatcherOverhang = 1.0f;
constexpr float kLaserThickness = 0.06f;

// How long each skill's burst plays before it is removed.
constexpr float kSkill1EffectSeconds = 1.2f;
constexpr float kSkill2EffectSeconds = 0.8f;
constexpr float kSkill4EffectSeconds = 0.8f;

// Each map's blocks have their own tint over the band material; the list repeats for more maps.
constexpr std::array<Color, 5> kMapBlockTints{
    Color::FromBytes(255, 255, 255), Color::FromBytes(255, 236, 200),
    Color::FromBytes(210, 240, 255), Color::FromBytes(255, 210, 200),
    Color::FromBytes(230, 210, 255)};

// The interface sees the frame's first touch as its pointer, after the touch feed has made
// the frame's touches.
class UiPointerFeed : public platform::SceneSystem {
  public:
    // Registering in the constructor and leaving in the destructor ties the feed's place in the
    // scene to its lifetime, so both the scene and the interface must outlive it.
    UiPointerFeed(platform::Scene& scene, platform::UiSystem& ui) : scene_(scene), ui_(ui) {
        scene_.AddSystem(*this);
    }
    ~UiPointerFeed() override { scene_.RemoveSystem(*this); }
    // A copy would not be registered itself, yet its destructor would call RemoveSystem, so
    // copying is ruled out.
    UiPointerFeed(const UiPointerFeed&) = delete;
    UiPointerFeed& operator=(const UiPointerFeed&) = delete;

    // A frame without touches sends nothing. The interface therefore learns that a finger has
    // lifted from the touch's own Ended or Cancelled phase, not from the touch being absent.
    void OnInput(platform::Scene& scene) override {
        const platform::Input& input = platform::Input::Of(scene);
        if (input.touchCount() < 1) {
            return;
        }
        const platform::Touch& touch = input.GetTouch(0);
        ui_.Pointer(touch.position.x, touch.position.y, PhaseOf(touch.phase));
    }

  private:
    // Maps the phases one to one. The switch has no default case, which lets a compiler warn when
    // a new touch phase is not handled here.
    static platform::PointerPhase PhaseOf(platform::TouchPhase phase) {
        switch (phase) {
            case platform::TouchPhase::Began:
                return platform::PointerPhase::Began;
            case platform::TouchPhase::Moved:
                return platform::PointerPhase::Moved;
            case platform::TouchPhase::Stationary:
                return platform::PointerPhase::Stationary;
            case platform::TouchPhase::Ended:
                return platform::PointerPhase::Ended;
            case platform::TouchPhase::Cancelled:
                return platform::PointerPhase::Cancelled;
        }
        // Reached when the value matches none of the cases above; it then counts as a cancelled
        // touch.
        return platform::PointerPhase::Cancelled;
    }

    platform::Scene& scene_;
    platform::UiSystem& ui_;
};

// Makes a solid piece of the field. The size goes in twice, as the object's scale and as the
// collider's own size, so what is drawn and what balls hit must be changed together. The surface
// settings come from the field's content.
GameObject& StaticBox(platform::Scene& scene, std::string name, GameObject& parent, Vector3 centre,
                      Vector3 size, const GameContent::Field& field) {
    GameObject& box = scene.CreateObject(std::move(name), &parent);
    box.SetPosition(centre);
    box.SetLocalScale(size);
    templates::MakeFieldSurface(box.AddComponent<platform::BoxCollider>(size), field);
    return box;
}

// Makes a zone that detects without blocking. It gets no surface settings and no mesh, and its
// scale stays untouched; `sees` is the mask of the layers it reacts to, while the zone itself sits
// on the field layer.
GameObject& Trigger(platform::Scene& scene, std::string name, GameObject& parent, Vector3 centre,
                    Vector3 size, std::uint16_t sees) {
    GameObject& zone = scene.CreateObject(std::move(name), &parent);
    zone.SetPosition(centre);
    auto& collider = zone.AddComponent<platform::BoxCollider>(size);
    collider.SetTrigger(true);
    collider.SetLayer(FieldLayers::kField);
    collider.SetCollisionMask(sees);
    return zone;
}

// Missing string tables are not fatal: the failure is logged and the scene is built anyway. The
// language is set in both cases, after the load.
void LoadStrings(platform::Localization& strings, const std::filesystem::path& assets) {
    const platform::Localization::LoadResult loaded = strings.Load(assets);
    if (!loaded) {
        platform::Log::Line("GameScene: string tables not loaded, texts show their names (" +
                            loaded.error + ")");
    }
    strings.SetLanguage(platform::Localization::DetectSystemLanguage());
}

// Creates an object without a parent that carries one component, and returns the component. The
// object belongs to the scene, so callers keep a plain pointer and do not delete it.
template <class T>
T& Single(platform::Scene& scene, std::string name) {
    return scene.CreateObject(std::move(name)).AddComponent<T>();
}

}  // namespace

// The order follows what each step needs. The pointer feed takes the interface made just before
// it, and BuildServices must run before Build because WireServices, called from there, hands out
// addresses inside services_.
GameScene::GameScene(const GameContent& content, const SceneSwitches& switches)
    : content_(content) {
    LoadStrings(localization_, content_.assets);
    // The content stores gravity as a positive strength, so it is negated here to pull down: 9.81
    // becomes -9.81 along y.
    physics_ = std::make_unique<platform::PhysicsWorld>(
        scene_, Vector3{0.0f, -content_.field.gravity, 0.0f});
    touches_ = std::make_unique<platform::TouchFeed>(scene_);
    ui_ = std::make_unique<platform::UiSystem>(scene_);
    uiPointer_ = std::make_unique<UiPointerFeed>(scene_, *ui_);
    BuildServices(switches);
    Build(switches);
}

// The cannon catalogue and PlayGames::platform are not held by the scene object, so they would
// outlast it with this scene's data unless cleared here. The pointer is reset only if it still
// refers to this scene's own game service; a client set by someone else stays.
GameScene::~GameScene() {
    DatabaseHelper::SetCannonCatalogue({});
    // The client the game service's first start activated goes with this scene's services.
    if (services_ != nullptr && PlayGames::platform == &services_->gameService()) {
        PlayGames::platform = nullptr;
    }
}

// The flush, the service time and Advance come before the early return, so they go on while a
// service screen covers the game. serviceSeconds_ grows before Advance, which lets a clock built
// on it already count this frame. Asking for a showing screen after Advance means that one opened
// or closed there takes effect in the same frame.
void GameScene::Frame(float unscaledDelta) {
    platform::Prefs::Flush();
    serviceSeconds_ += unscaledDelta;
    services_->Advance(unscaledDelta);
    if (services_->screens().showing()) {
        PassTouchesToServiceScreen();
        return;
    }
    scene_.Frame(unscaledDelta);
}

// As on a phone, where the service's screen covers the app: only a finger that went down on
// the screen can press its controls, on lifting.
void GameScene::PassTouchesToServiceScreen() {
    // The scene's own frame is skipped while a service screen shows, so the touch feed has to be
    // advanced by hand here; otherwise the input would keep the touches of the last game frame.
    touches_->AdvanceFrame();
    const platform::Input& input = touches_->input();
    if (input.touchCount() < 1) {
        return;
    }
    const platform::Touch& touch = input.GetTouch(0);
    switch (touch.phase) {
        case platform::TouchPhase::Began:
            screenTouch_ = true;
            break;
        case platform::TouchPhase::Ended:
            // The exchange reads and clears the mark in one step, so one press gives at most one
            // tap. A finger that was already down in the game when the screen appeared has no
            // mark, and its lift is ignored. The tap lands where the finger lifts, not where it
            // went down.
            if (std::exchange(screenTouch_, false)) {
                services_->screens().TapAt({touch.position.x, touch.position.y});
            }
            break;
        case platform::TouchPhase::Cancelled:
            screenTouch_ = false;
            break;
        // Sliding does not cancel the press, so the finger may move to another spot before
        // lifting.
        case platform::TouchPhase::Moved:
        case platform::TouchPhase::Stationary:
            break;
    }
}

// Gathers all settings before the services are made, because they are moved into the LocalServices
// constructor at the end and a later change to the local copy would have no effect.
void GameScene::BuildServices(const SceneSwitches& switches) {
    platform::LocalServices::Settings settings;
    settings.ads.fill = switches.adFill;
    settings.ads.latency = switches.adLatency;
    settings.gameService.signInFails = switches.signInFails;
    // The service's achievements come from the same table PlayGames keeps, so the ids known on
    // both sides agree and a new threshold needs no second entry here.
    for (const PlayGames::Threshold& threshold : PlayGames::kAchievements) {
        settings.gameService.achievements.push_back(
            {threshold.achievementID, "Score " + platform::GroupDigits(threshold.score),
             "Reach a score of " + platform::GroupDigits(threshold.score)});
    }
    // With a start time given, service time is that start plus the whole seconds of frame time so
    // far: a start of 1000 and 59.9 seconds give 1059, since the cast drops the fraction. The
    // lambda holds `this`, so it must not be called after the scene is gone. Without a start time
    // the settings keep their default clock.
    if (switches.serviceClockStart) {
        settings.clock = [this, start = *switches.serviceClockStart] {
            return start + static_cast<std::int64_t>(serviceSeconds_);
        };
    }
    if (switches.desktopNotifications) {
        std::string why;
        // A failed connection leaves the notifier null and puts the reason in `why`; the services
        // are then built without it.
        settings.notifier = platform::SessionBusNotifier::Connect(why);
        if (settings.notifier == nullptr) {
            platform::Log::Line("Reminders stay scheduled without desktop notifications: " + why);
        }
    }
    services_ = std::make_unique<platform::LocalServices>(std::move(settings));
    // The pump takes a reference to the services object, so it can only be made after the line
    // above and needs that object to stay in place.
    servicePump_ = std::make_unique<platform::ServicePump>(scene_, *services_);
}

// Returns null for an unknown name. Besides the elements of the layout, the map holds two field
// objects, "laserEffect" and "trajectory", which are added by hand in BuildField and
// WireGameManager.
platform::GameObject* GameScene::UiElement(std::string_view name) const {
    const auto found = uiElements.find(std::string(name));
    return found != uiElements.end() ? found->second : nullptr;
}

// Everything is created first and connected afterwards. BuildField writes into mapManager and so
// needs BuildManagers before it, the layout takes components from both earlier steps, and the Wire
// functions need the layout's elements. Another component should be created in a Build function
// and get its references in a Wire function.
void GameScene::Build(const SceneSwitches& switches) {
    // Creation order is start order: the two components that create the player record come
    // first (see the class comment).
    BuildPivot();
    gameManager = &Single<GameManager>(scene_, "GameManager");
    BuildManagers();
    BuildField();

    const UiLayout layout = UiLayout::Build(scene_, content_,
                                            {gameManager, control, playGames, rewardButton,
                                             cannonController, shopController, skillManager});
    // Inserting keeps entries that already exist, so the laser entered by BuildField is not
    // replaced if the layout uses the same name.
    uiElements.insert(layout.elements().begin(), layout.elements().end());
    dialog = &platform::ModalDialog::Create(scene_);

    WireGameManager(layout, switches);
    WirePlayField(layout);
    WireProgression(layout);
    WireServices();
    WireShop(layout);
    WireSkills(layout);
    WireRunKeeper(layout);
    RequireEveryReference(scene_);
}

// Must run after all wiring. It collects the unset references of the entire scene before throwing,
// so one failure names them together instead of one at a time.
void GameScene::RequireEveryReference(const platform::Scene& scene) {
    const std::vector<std::string> unset = platform::UnsetReferences(scene);
    if (unset.empty()) {
        return;
    }
    throw std::logic_error("GameScene: references left unset: " + platform::ListOfNames(unset));
}

// The aiming pivot: its first child is the cannon catalogue with one object per cannon, its
// second the aiming guide, which turns with it.
void GameScene::BuildPivot() {
    pivot = &scene_.CreateObject("Pivot");
    pivot->SetPosition(content_.field.pivot);
    // The pivot is turned to the rest angle before its children are added; they are placed with
    // local positions and angles, so they follow this turn and later aiming without further work.
    pivot->SetEulerAngles({0.0f, 0.0f, fixed::kRestAimDegrees});
    control = &pivot->AddComponent<Control>();

    GameObject& catalogueObject = scene_.CreateObject("Cannons", pivot);
    cannonController = &catalogueObject.AddComponent<CannonController>();
    // The cannons are pushed in the order of the content, so index i in the controller is entry i.
    // The id, not the index, goes into names: id 3 gives the object "Cannon3" and the material
    // "cannon.3".
    for (const GameContent::CannonEntry& entry : content_.cannons) {
        GameObject& cannonObject =
            scene_.CreateObject("Cannon" + std::to_string(entry.id), &catalogueObject);
        cannonObject.SetLocalEulerAngles(kCannonLookRotation);
        cannonObject.SetLocalScale(Vector3::One() * kCannonLookScale);
        auto& look = cannonObject.AddComponent<platform::MeshRenderer>();
        look.shape = "cannon";
        look.material = "cannon." + std::to_string(entry.id);
        auto& cannon = cannonObject.AddComponent<Cannon>();
        cannon.CannonId = entry.id;
        cannon.CannonDamage = entry.damage;
        cannon.CannonPriceGem1 = entry.priceGem1;
        cannon.CannonPriceGem2 = entry.priceGem2;
        cannon.CannonPriceGem3 = entry.priceGem3;
        cannon.CannonPriceGem4 = entry.priceGem4;
        cannon.CannonBulletSpeed = entry.bulletSpeed;
        cannon.CannonFireEffect = templates::MuzzleEffect(entry.fireEffect);
        cannon.CannonBullet = templates::Ball(content_, entry);
        cannon.CannonFireSound = entry.fireSound;
        cannonController->cannons.push_back(&cannon);
    }
    std::vector<int> catalogueIds;
    for (const GameContent::CannonEntry& entry : content_.cannons) {
        catalogueIds.push_back(entry.id);
    }
    // The catalogue is handed over while the scene is still being built, so it is in place before
    // the first frame runs.
    DatabaseHelper::SetCannonCatalogue(std::move(catalogueIds));
    cannonController->setCannonParticle = templates::SelectEffect();

    // The outer object stays at the pivot's origin and only carries the guide, so the guide's
    // offset and stretch do not affect the object that other components get as the trajectory.
    GameObject& trajectory = scene_.CreateObject("Trajectory", pivot);
    GameObject& guide = scene_.CreateObject("TrajectoryGuide", &trajectory);
    // Moving the line up by half its length makes it start at the pivot: with a length of 4 its
    // centre is at 2 and it runs from 0 to 4, instead of from -2 to 2.
    guide.SetLocalPosition({0.0f, kTrajectoryLength * 0.5f, 0.0f});
    guide.SetLocalScale({kTrajectoryWidth, kTrajectoryLength, 1.0f});
    auto& line = guide.AddComponent<platform::MeshRenderer>();
    line.shape = "trajectory";
    line.material = "trajectory.dots";
}

// Because creation order is start order, moving a line here also changes when that manager starts
// relative to the others.
void GameScene::BuildManagers() {
    audioManager = &Single<AudioManager>(scene_, "AudioManager");
    // The sound bank gets one shot name per cannon, in catalogue order; cannons that share a sound
    // put the same name in the list more than once.
    std::vector<std::string> shots;
    for (const GameContent::CannonEntry& entry : content_.cannons) {
        shots.push_back(entry.fireSound);
    }
    SoundBank::Load(*audioManager, shots, content_.assets / "sounds");
    scoreManager = &Single<ScoreManager>(scene_, "ScoreManager");
    skinManager = &Single<SkinManager>(scene_, "SkinManager");
    skillManager = &Single<SkillManager>(scene_, "SkillManager");
    shopController = &Single<ShopController>(scene_, "ShopController");
    cameraShake = &Single<CameraShake>(scene_, "MainCamera");
    directionalLight = &Single<platform::Light>(scene_, "DirectionalLight");
    mapManager = &Single<MapManager>(scene_, "MapManager");
    spawner = &Single<Spawner>(scene_, "Spawner");
    colorManager = &Single<ColorManager>(scene_, "ColorManager");
    animationManager = &Single<AnimationManager>(scene_, "AnimationManager");
    adManager = &Single<AdManager>(scene_, "AdManager");
    playGames = &Single<PlayGames>(scene_, "PlayGames");
    firebaseController = &Single<FirebaseController>(scene_, "FirebaseController");
    runKeeper = &Single<RunKeeper>(scene_, "RunKeeper");
    // The coin reward lives on an object of its own that is always active: the revive video's
    // reward arrives after the end screen has gone, and must still find it.
    rewardButton = &Single<RewardButton>(scene_, "RewardButton");
    notificationManager = &Single<NotificationManager>(scene_, "NotificationManager");
    backgroundTaskManager = &Single<BackgroundTaskManager>(scene_, "BackgroundTaskManager");
}

// The managers receive addresses inside services_, so services_ must not be replaced while the
// scene runs. The notification manager also takes the services' clock, so a clock start set
// through the switches applies to reminders too.
void GameScene::WireServices() {
    adManager->network = &services_->ads();
    playGames->client = &services_->gameService();
    notificationManager->scheduler = &services_->notifications();
    notificationManager->clock = services_->clock();
    // Every prompt is a new object carrying the review component, as both triggers make one.
    platform::ReviewFlow* flow = &services_->review();
    // The template runs long after this function has returned, so it captures the flow pointer by
    // value rather than a reference to the local variable. It sets reviewFlow itself, since
    // prompts made later do not exist when the references are checked.
    const platform::Template reviewPrompt = [flow](platform::Scene& scene) -> GameObject& {
        GameObject& prompt = scene.CreateObject("RManager");
        prompt.AddComponent<RManager>().reviewFlow = flow;
        return prompt;
    };
    gameManager->inAppRewiewManager = reviewPrompt;
    cannonController->RewiewManager = reviewPrompt;
}

// Needs the managers to exist, since the map change burst is handed to mapManager at the end.
void GameScene::BuildField() {
    gameObjectPool = &scene_.CreateObject("GameObjectPool");
    GameObject& field = scene_.CreateObject("PlayField");
    BuildWalls(field);

    const GameContent::Field& geometry = content_.field;
    // With the default sizes this is 2 * (4.5 + 1 + 1) = 13, so the catcher spans -6.5 to 6.5, one
    // unit past each wall's outer face at 5.5.
    const float outerWidth = 2.0f * (geometry.wallX + geometry.wallThickness + kCatcherOverhang);
    catcher = &Trigger(scene_, "Catcher", field, {0.0f, geometry.catcherY, 0.0f},
                       {outerWidth, geometry.catcherHeight, 1.0f}, FieldLayers::kEverything);
    objectDestroyer = &catcher->AddComponent<ObjectDestroyer>();

    // The losing line looks only at what the spawner lays; balls cross it all the time.
    losingLine =
        &Trigger(scene_, "EndLine", field, {0.0f, geometry.endLineY, 0.0f},
                 {2.0f * geometry.wallX, geometry.endLineHeight, 1.0f}, FieldLayers::kAllButBalls);
    endLine = &losingLine->AddComponent<EndLine>();

    GameObject& laser = scene_.CreateObject("LaserEffect", &field);
    laser.SetPosition({0.0f, geometry.endLineY, 0.0f});
    laser.SetLocalScale({2.0f * geometry.wallX, kLaserThickness, 1.0f});
    auto& beam = laser.AddComponent<platform::MeshRenderer>();
    beam.shape = "laser";
    // The line starts in the calm look; DangerWarning gets the address of this renderer below, so
    // it works on the line that is drawn and not on the trigger.
    beam.material = DangerWarning::kCalmLine;
    // The laser is not part of the layout, so it is entered by hand. WireGameManager fetches it
    // with at(), which throws if this entry is missing.
    uiElements["laserEffect"] = &laser;

    auto& warning = losingLine->AddComponent<DangerWarning>();
    warning.line = &beam;
    warning.gameObjectPool = gameObjectPool;
    // The line's position is its centre, so half its height is taken off to get the edge that
    // rising blocks meet first. With the defaults that edge is at 7.0 and half a block is 0.475,
    // so a block touches the line once its centre reaches 6.525.
    warning.lineBottom = geometry.endLineY - geometry.endLineHeight * 0.5f;
    warning.blockHalfSize = geometry.blockSize * 0.5f;

    GameObject& burst = scene_.CreateObject("MapChangeParticle", &field);
    burst.SetPosition(geometry.viewCenter);
    burst.SetLocalScale({2.0f * geometry.wallX, 2.0f * geometry.wallX, 1.0f});  // field-wide
    auto& particles = burst.AddComponent<platform::ParticleEffect>();
    particles.effect = "mapChange";
    particles.duration = 1.5f;
    // The burst belongs to a change of map, so it must not play when the scene starts; it waits
    // until it is started through the pointer given to mapManager.
    particles.playOnStart = false;
    mapManager->mapChangeParticle = &particles;
}

void GameScene::BuildWalls(GameObject& field) {
    const GameContent::Field& geometry = content_.field;
    // With the default sizes the walls run from -13 - 1 - 1 = -15 up to 11 + 1 + 1 = 13, which
    // makes them 28 high with their centre at y = -1.
    const float bottom = geometry.catcherY - geometry.catcherHeight - kWallOverhang;
    const float top = geometry.ceilingY + kCeilingThickness + kWallOverhang;
    const float height = top - bottom;
    // wallX is the inner face the balls bounce off, so the centre lies half a thickness further
    // out: 4.5 + 0.5 = 5 by default. A thicker wall grows outwards and leaves the playing width
    // alone.
    const float wallCentreX = geometry.wallX + geometry.wallThickness * 0.5f;
    const Vector3 wallSize{geometry.wallThickness, height, 1.0f};
    // The sign mirrors one set of numbers to both sides, so the field stays symmetric about x = 0.
    for (const float side : {-1.0f, 1.0f}) {
        GameObject& wall =
            StaticBox(scene_, side < 0 ? "LeftWall" : "RightWall", field,
                      {side * wallCentreX, (top + bottom) * 0.5f, 0.0f}, wallSize, geometry);
        wall.AddComponent<platform::MeshRenderer>().material = "wall";
    }

    // The ceiling reaches the outer faces of both walls, 11 units by default, so no gap opens at
    // the corners. Its centre lies half a thickness above ceilingY, which keeps its underside
    // exactly at ceilingY.
    const float width = 2.0f * (geometry.wallX + geometry.wallThickness);
    GameObject& ceiling = StaticBox(scene_, "Ceiling", field,
                                    {0.0f, geometry.ceilingY + kCeilingThickness * 0.5f, 0.0f},
                                    {width, kCeilingThickness, 1.0f}, geometry);
    ceiling.AddComponent<platform::MeshRenderer>().material = "wall";
}

// Element gives the object itself, for instance to show or hide it, while Get gives a component on
// it. Both return references, so unlike UiElement they cannot report an unknown name with null.
void GameScene::WireGameManager(const UiLayout& ui, const SceneSwitches& switches) {
    GameManager& game = *gameManager;
    game.startPanel = &ui.Element("startPanel");
    game.endPanel = &ui.Element("endPanel");
    game.cannonsPanel = &ui.Element("cannonsPanel");
    game.settingsPanel = &ui.Element("settingsPanel");
    game.shopPanel = &ui.Element("shopPanel");
    game.pausedPanel = &ui.Element("pausedPanel");
    game.pauseButton = &ui.Element("pauseButton");
    game.reviveButton = &ui.Element("reviveButton");
    game.collisionObtackleParticlePrefab = templates::HitEffect();
    game.gameBackgroundImage = &ui.Element("gameBackgroundImage");
    game.ballCounter = &ui.Element("ballCounter");
    game.newBestText = &ui.Element("newBestText");
    game.endEarningsText = &ui.Get<platform::Label>("endEarningsText");
    game.soundButtonText = &ui.Get<platform::Label>("soundButtonText");
    // Relies on the order in BuildPivot: child 0 is the cannon catalogue and child 1 the
    // trajectory. Another child created before the trajectory would shift the index and hand
    // GameManager the wrong object.
    game.trajectory = pivot->children()[1];
    uiElements["trajectory"] = game.trajectory;
    game.inGameSkillsButton = &ui.Element("inGameSkillsButton");
    game.gameObjectPool = gameObjectPool;
    game.skill4Button = &ui.Element("skill4Button");
    game.skill4IsActiveImage = &ui.Element("skill4IsActiveImage");
    game.inGameMapButton = &ui.Element("inGameMapButton");
    game.mapManager = &mapManager->gameObject();
    game.controlManager = control;
    // ScoreManager gets this same label in WireProgression, so a change to its text or visibility
    // by one component is seen by the other.
    game.scoreText = &ui.Get<platform::Label>("scoreText");
    game.highScoreText = &ui.Get<platform::Label>("highScoreText");
    game.endScoreText = &ui.Get<platform::Label>("endScoreText");
    game.bestScoreText = &ui.Get<platform::Label>("bestScoreText");
    game.endHighScoreText = &ui.Get<platform::Label>("endHighScoreText");
    game.spawnManager = spawner;
    game.deletePrefData = switches.deletePrefData;
    game.addAllCannons = switches.addAllCannons;

    game.laserEffect = uiElements.at("laserEffect");
    game.settingSliderMusic = &ui.Element("settingSliderMusic");
    game.settingSliderEffect = &ui.Element("settingSliderEffect");
    game.settingEffectToggle = &ui.Element("settingEffectToggle");
    game.settingsAutoSpeedClickToggle = &ui.Element("settingsAutoSpeedClickToggle");
    game.setting3dBgToggle = &ui.Element("setting3dBgToggle");
    game.inGameSkillsPanel = &ui.Element("inGameSkillsPanel");
    game.inGameMapPanel = &ui.Element("inGameMapPanel");
    game.noAds = switches.noAds;
    game.rules = content_.rules;
    game.localization = &localization_;

    adManager->TestAds = switches.TestAds;
    animationManager->tutSwipe = &ui.Element("tutSwipe");
    animationManager->tutSwipeFinger = &ui.Element("tutSwipeFinger");
}

void GameScene::WirePlayField(const UiLayout& ui) {
    const GameContent::Field& field = content_.field;
    const GameRules& rules = content_.rules;

    Control& aiming = *control;
    aiming.speedButton = &ui.Element("speedButton");
    aiming.gameObjectPool = gameObjectPool;
    aiming.skillsButton = &ui.Element("inGameSkillsButton");
    aiming.inGameSkillsPanel = &ui.Element("inGameSkillsPanel");
    aiming.inGameMapButton = &ui.Element("inGameMapButton");
    aiming.inGameMapPanel = &ui.Element("inGameMapPanel");
    aiming.ballCounterText = &ui.Get<platform::Label>("ballCounterText");
    aiming.totalBallText = &ui.Get<platform::Label>("totalBallText");
    aiming.phoneSpeed = rules.phoneSpeed;
    aiming.reloadTime = rules.reloadTime;
    aiming.countOfBalls = rules.startingBalls;
    aiming.maxBallCountText = &ui.Element("maxBallCountText");
    // These two sprites come from GameManager's own lists, not from the layout, and show the first
    // entry of each; GameManager must therefore exist, and the lists must not be empty.
    aiming.fixInGameSkillButtonSprite = gameManager->skillPanelButtonSprites[0];
    aiming.fixInGameMapButtonSprite = gameManager->mapPanelButtonSprites[0];
    aiming.audioManager = audioManager;
    aiming.ui = ui_.get();

    // Counts only the steps that change the map, so it is not the index in content_.maps. Steps
    // marked false, true, false, true give block templates 0 and 1. WireProgression filters the
    // backgrounds in the same way, which keeps block i and background i on the same map.
    std::size_t mapIndex = 0;
    for (const GameContent::MapStepEntry& step : content_.maps) {
        if (!step.change) {
            continue;
        }
        BlockLook look;
        // The remainder restarts the tints after the fifth map: index 5 gives 5 % 5 = 0, the first
        // tint again.
        look.tint = kMapBlockTints[mapIndex % kMapBlockTints.size()];
        spawner->obstacles.push_back(templates::Block(field, rules, look));
        ++mapIndex;
    }
    // Each slot gives one spawn point at the common height slotY, in the order of the content. An
    // empty slot list leaves the spawner without positions.
    for (const float x : field.slotXs) {
        spawner->spawnPositions.push_back({x, field.slotY, 0.0f});
    }
    spawner->token = templates::CoinChest(field);
    spawner->powerUp = templates::Pickup(field, rules);
    spawner->tokenFrequency = rules.tokenFrequency;
    spawner->powerUpFrequency = rules.powerUpFrequency;
    spawner->obtacleFrequency = rules.obtacleFrequency;
    spawner->gameObjectPool = gameObjectPool;
    spawner->gameManager = gameManager;

    objectDestroyer->gameManager = gameManager;
    objectDestroyer->mapManager = mapManager;
    objectDestroyer->skillButton = &ui.Get<platform::Button>("inGameSkillsButton");
    endLine->adManager = adManager;

    // The looks pick each band's face and a number colour that reads on it.
    for (int band = 0; band < looks::kBandCount; ++band) {
        // Both lists are indexed by band, so a material and its text colour must be added in the
        // same pass to stay paired.
        colorManager->materials.push_back(looks::BandMaterial(band));
        colorManager->textColors.push_back(looks::BandLabelColor(band));
    }
}

void GameScene::WireProgression(const UiLayout& ui) {
    ScoreManager& score = *scoreManager;
    score.scoreText = &ui.Get<platform::Label>("scoreText");
    score.tokenText = &ui.Get<platform::Label>("tokenText");
    score.gem1Text = &ui.Get<platform::Label>("gem1Text");
    score.gem2Text = &ui.Get<platform::Label>("gem2Text");
    score.gem3Text = &ui.Get<platform::Label>("gem3Text");
    score.gem4Text = &ui.Get<platform::Label>("gem4Text");
    score.damageText = &ui.Get<platform::Label>("damageText");
    score.gem1Icon = &ui.Element("gem1Icon");
    score.gem2Icon = &ui.Element("gem2Icon");
    score.gem3Icon = &ui.Element("gem3Icon");
    score.gem4Icon = &ui.Element("gem4Icon");
    // Gems are numbered from 1 here, to match the field names, whereas the shop's price marks and
    // the skill prices are indexed from 0.
    score.gem1Object = templates::FlyingGem(1);
    score.gem2Object = templates::FlyingGem(2);
    score.gem3Object = templates::FlyingGem(3);
    score.gem4Object = templates::FlyingGem(4);

    MapManager& maps = *mapManager;
    maps.scoreManager = scoreManager;
    maps.audioManager = audioManager;
    maps.steps = ui.mapSteps();
    for (const GameContent::MapStepEntry& step : content_.maps) {
        // This must stay the same condition as the one that picks the block templates in
        // WirePlayField; otherwise blocks and backgrounds would drift apart by a map.
        if (step.change) {
            maps.mapBackgrounds.push_back(step.background);
        }
    }
    maps.backgroundImage = &ui.Element("gameBackgroundImage");
    maps.flashEffect = &ui.Get<platform::FaderGroup>("flashEffect");
    maps.progressText = &ui.Get<platform::Label>("mapProgressText");
}

// Uses the dialog that Build creates after the layout, so it cannot be called earlier than that.
void GameScene::WireShop(const UiLayout& ui) {
    cannonController->BallImageBg = &ui.Element("BallImageBg");
    cannonController->modalDialog = dialog;
    cannonController->localization = &localization_;

    SkinManager& shop = *skinManager;
    // The seven lists run in parallel, and slot n has index n in all of them. A slot without one
    // of the elements still needs its entry, or the later slots would shift in that list.
    // priceMarks[0] to priceMarks[3] belong to gems 1 to 4.
    for (const ShopSlotElements& slot : ui.shopSlots()) {
        shop.lockedSkinImages.push_back(slot.locked);
        shop.requiredGem1s.push_back(slot.priceMarks[0]);
        shop.requiredGem2s.push_back(slot.priceMarks[1]);
        shop.requiredGem3s.push_back(slot.priceMarks[2]);
        shop.requiredGem4s.push_back(slot.priceMarks[3]);
        shop.ownedSkinImages.push_back(slot.owned);
        shop.activeSkinImages.push_back(slot.active);
    }
    shop.notEnoughTokensText = &ui.Element("notEnoughTokensText");
    shop.readyForBuyCountImage = &ui.Element("readyForBuyCountImage");
    shop.readyForBuyCountText = &ui.Get<platform::Label>("readyForBuyCountText");
    shop.localization = &localization_;
}

void GameScene::WireSkills(const UiLayout& ui) {
    SkillManager& skills = *skillManager;
    skills.gameManager = gameManager;
    skills.scoreManager = scoreManager;
    skills.cannonController = cannonController;
    skills.audioManager = audioManager;
    skills.directionalLight = directionalLight;
    skills.cameraShake = cameraShake;
    skills.objectDestroyer = objectDestroyer;
    // Skill 1's strike covers the field; skill 2's burst marks where its ball drops in.
    const float fieldWidth = 2.0f * content_.field.wallX;
    // The last argument is the size of the effect: with the default wallX of 4.5 this one is 9
    // wide, while the other two have fixed sizes that do not follow the field.
    skills.skill1Particle = templates::SkillEffect("skill1", kSkill1EffectSeconds, fieldWidth);
    skills.skill2Particle = templates::SkillEffect("skill2", kSkill2EffectSeconds, 2.0f);
    skills.skill4Particle = templates::SkillEffect("skill4", kSkill4EffectSeconds, 1.0f);
    skills.bulletSkill2 = templates::SkillBall(content_);
    skills.skillButton = &ui.Get<platform::Button>("inGameSkillsButton");
    skills.skill1Button = &ui.Get<platform::Button>("skill1Button");
    skills.skill2Button = &ui.Get<platform::Button>("skill2Button");
    skills.skill3Button = &ui.Get<platform::Button>("skill3Button");
    skills.skill4Button = &ui.Get<platform::Button>("skill4Button");
    skills.skill1PriceUI = &ui.Element("skill1PriceUI");
    skills.skill2PriceUI = &ui.Element("skill2PriceUI");
    skills.skill3PriceUI = &ui.Element("skill3PriceUI");
    skills.skill4PriceUI = &ui.Element("skill4PriceUI");
    skills.skill1WatchAdUI = &ui.Element("skill1WatchAdUI");
    skills.skill2WatchAdUI = &ui.Element("skill2WatchAdUI");
    skills.skill3WatchAdUI = &ui.Element("skill3WatchAdUI");
    skills.skill4WatchAdUI = &ui.Element("skill4WatchAdUI");
    // The prices are stored from index 0, so skill 1 takes entry 0 and skill 4 takes entry 3.
    skills.Skill1Price = content_.rules.skillPrices[0];
    skills.Skill2Price = content_.rules.skillPrices[1];
    skills.Skill3Price = content_.rules.skillPrices[2];
    skills.Skill4Price = content_.rules.skillPrices[3];
    skills.adManager = adManager;
}

// RunKeeper gets pointers to the live components that carry a run, not copies of their values, so
// what it reads or changes through them is the current state.
void GameScene::WireRunKeeper(const UiLayout& ui) {
    RunKeeper& keeper = *runKeeper;
    keeper.gameManager = gameManager;
    keeper.control = control;
    keeper.spawner = spawner;
    keeper.objectDestroyer = objectDestroyer;
    keeper.scoreManager = scoreManager;
    keeper.mapManager = mapManager;
    // The pool is one object shared with GameManager, Control, Spawner and DangerWarning. All of
    // them must be given the same one, or they would be looking at different sets of objects.
    keeper.gameObjectPool = gameObjectPool;
    keeper.continueButton = &ui.Element("continueButton");
    keeper.audioManager = audioManager;
}

}  // namespace skyvolley
