/*
 * Builds a game scene in memory and lets a test drive it frame by frame. Construction clears the
 * class-wide state, creates and wires the objects, throws if a reference is unset and then runs
 * the caller's configure step; no frame has run until Launch, Run or the test itself advances the
 * scene. The build steps pass components to one another through the public pointers, so their
 * order matters: a step that reads a pointer must follow the step that sets it. Tests use the same
 * pointers afterwards to press buttons, move controls and inspect results.
 */
#pragma once

// One launch of the game scene, built as the scene assembly builds it but with plain objects for
// what the game controller drives: the panels and buttons of the menus, the labels, the settings
// controls, the play field's pool, the aiming pivot with a one-cannon catalogue, and the real
// components the controller calls. Every reference of every component is wired, as in the
// assembled scene, and the fixture checks so when it is built. The preference store is the
// caller's, so several launches in a row share it, as launches on one device do. The outside
// services run on the device as in the game, their tables in memory and their clock fixed unless a
// test moves it; nothing holds the scene's frames under a service screen here (the assembled scene
// does that).

#include <stdexcept>
#include <string>
#include <utility>

#include "flow/AnimationManager.h"
#include "flow/ClassWideState.h"
#include "flow/GameManager.h"
#include "flow/RunKeeper.h"
#include "platform/Localization.h"
#include "platform/References.h"
#include "platform/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffect.h"
#include "platform/services/LocalServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/FaderGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Control.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Spawner.h"
#include "progression/CameraShake.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "progression/MapManager.h"
#include "progression/MapStep.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "services/PlayGames.h"
#include "services/RewardButton.h"
#include "sound/AudioManager.h"

namespace test_support {

// Loads the texts on the first call and shares them between all scenes of the process. Components
// keep the address of this table, so it has to be static: a table owned by one scene would not
// outlive it. SKYVOLLEY_ASSETS_DIR has to be defined by the build.
inline const platform::Localization& UiStrings() {
    static const platform::Localization strings = [] {
        platform::Localization loaded;
        loaded.Load(SKYVOLLEY_ASSETS_DIR);
        // Fixing the language here means that the expected texts in tests can be written in one
        // language.
        loaded.SetLanguage(platform::Localization::kEnglish);
        return loaded;
    }();
    return strings;
}

// Several instances may be alive at once, but they share the preference store and the class-wide
// state. Building a second scene resets that state under the first one, so a test that builds
// another launch should go on with the newest.
class GameScene {
  public:
    // Real time per frame, not game time: at a time scale of 1.4 one such frame moves game time by
    // about 0.0233 s, and at a scale of 0 by nothing.
    static constexpr float kFrame = 1.0f / 60.0f;

    // `configure` runs after the objects are built and before the first frame (scene settings
    // such as deletePrefData).
    template <class Configure>
    explicit GameScene(Configure configure)
        : services(ServiceSettings(now)), pump(scene, services, true) {
        // The reset comes before Build, so that no component is created while values of an earlier
        // scene are still in the static fields.
        ResetProcessState();
        Build();
        RequireEveryReference();
        // Runs after the reference check, so it can replace wiring freely, but a reference that it
        // clears is not reported.
        configure(*this);
    }
    GameScene() : GameScene([](GameScene&) {}) {}

    // The first frame: every start step runs.
    GameScene& Launch() {
        // Returns the scene itself so that calls can be chained. Anything that must be in place
        // when the components start, such as a stored preference or a sign-in, has to be done
        // before this call.
        scene.Frame(kFrame);
        return *this;
    }

    // Runs frames of 1/60 s of real time until `seconds` of game time have passed.
    void Run(double seconds) {
        // The end is measured in scaled game time, so the time scale must be above zero: during a
        // pause the loop would never reach its end, and tests call scene.Frame directly instead.
        // Whole frames are run, so the target is usually passed a little: at scale 1.4, Run(0.13)
        // takes six frames and covers 0.14 s. The tolerance of 1e-9 keeps a tiny rounding
        // shortfall in the summed times from costing an extra frame.
        const double end = scene.time().time() + seconds;
        while (scene.time().time() < end - 1e-9) {
            scene.Frame(kFrame);
        }
    }

    // Looks at root objects only, so a child such as Trajectory under the pivot gives 0. Objects
    // made by the templates of Named start as roots and are counted for as long as they stay so.
    std::size_t CountNamed(std::string_view name) const {
        std::size_t count = 0;
        for (platform::GameObject* root : scene.RootObjects()) {
            count += root->name() == name ? 1 : 0;
        }
        return count;
    }

    // Signs the player in to the game service before the launch, as a player is whom an
    // earlier start in this process signed in.
    void SignIn() {
        // Call this after construction, which resets the class-wide state, and before Launch. The
        // static pointer set here refers to this fixture's own services, so it is usable only
        // while the fixture lives.
        skyvolley::PlayGames::platform = &services.gameService();
        services.gameService().Authenticate({});
        // The sign-in is not finished when Authenticate returns. No frame is run for it: Deliver
        // is called directly, as many times as the local service declares that a sign-in needs.
        for (int delivery = 0; delivery < platform::LocalGameService::kSignInDeliveries;
             ++delivery) {
            services.Deliver();
        }
    }

    // Reads the log shared by the whole process, in its order, so it also holds events from before
    // the action under test unless the test calls Analytics::Clear first. The names are copied,
    // and a later Clear leaves the returned list as it is.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const skyvolley::AnalyticsEvent& event : skyvolley::Analytics::Logged()) {
            names.push_back(event.name);
        }
        return names;
    }

    // Declared before the services because their clock keeps a reference to it, and members are
    // initialised in declaration order. A test moves the clock by assigning to it.
    std::int64_t now = 1'767'268'800;  // the services' clock
    platform::LocalServices services;
    // The pump and the UI system below are built with this scene, so it must be declared before
    // them; it is then also destroyed after them. The services stand above it for the same reason,
    // since components in the scene point to them.
    platform::Scene scene;
    platform::ServicePump pump;
    platform::UiSystem ui{scene};
    // These pointers are filled by Build and only borrowed: the fixture never deletes what they
    // point to, and they are not updated if a test destroys the object.
    skyvolley::GameManager* game = nullptr;
    skyvolley::RewardButton* rewardButton = nullptr;
    skyvolley::AudioManager* audio = nullptr;
    skyvolley::AdManager* ads = nullptr;
    skyvolley::PlayGames* playGames = nullptr;
    skyvolley::ScoreManager* score = nullptr;
    skyvolley::ObjectDestroyer* catcher = nullptr;
    skyvolley::Spawner* spawner = nullptr;
    skyvolley::MapManager* maps = nullptr;
    skyvolley::SkillManager* skills = nullptr;
    skyvolley::SkinManager* shop = nullptr;
    skyvolley::AnimationManager* tutorial = nullptr;
    skyvolley::Control* control = nullptr;
    skyvolley::RunKeeper* keeper = nullptr;
    skyvolley::CannonController* catalogue = nullptr;
    platform::Slider* musicSlider = nullptr;
    platform::Slider* effectSlider = nullptr;
    platform::Toggle* effectsToggle = nullptr;
    platform::Toggle* skyToggle = nullptr;
    platform::Toggle* speedToggle = nullptr;

  private:
    // Static fields outlive the scene that set them, so without this step the outcome of a test
    // could depend on the tests run before it in the same process.
    static void ResetProcessState() { skyvolley::ResetClassWideState(); }

    // Static because it runs while the members are still being initialised. The parameter must
    // refer to a variable that lives as long as the services, since the clock goes on reading it.
    static platform::LocalServices::Settings ServiceSettings(const std::int64_t& now) {
        platform::LocalServices::Settings settings;
        // Without latency an ad request is not held back by a simulated delay, so a test needs few
        // frames before an ad is ready.
        settings.ads.latency = 0.0f;
        settings.gameService.playerName = "tester";
        // Capturing the reference parameter by reference binds the lambda to the fixture's own
        // variable, not to the parameter, so it stays valid after this function returns and sees
        // later changes.
        settings.clock = [&now] { return now; };
        // Launches in a row share the preferences but not these tables, because each fixture opens
        // its own.
        settings.database = platform::ServiceDatabase::OpenInMemory();
        return settings;
    }

    // Creates a root object. The active flag is set before the caller adds components, so the
    // parts of an object that starts hidden are added while it is already inactive.
    platform::GameObject& Object(std::string name, bool active = true) {
        platform::GameObject& object = scene.CreateObject(std::move(name));
        object.SetActive(active);
        return object;
    }

    platform::Label& AddLabel(std::string name) {
        return Object(std::move(name)).AddComponent<platform::Label>();
    }

    // The sprite name matters to tests, because the controller swaps it when a panel opens and
    // closes: button.map becomes button.map.open and later button.map again.
    platform::GameObject& ImageButton(std::string name, std::string sprite) {
        platform::GameObject& object = Object(std::move(name));
        object.AddComponent<platform::Button>();
        object.AddComponent<platform::Image>().sprite = std::move(sprite);
        return object;
    }

    // Returns a factory instead of an object: each call creates a new, empty root object with this
    // name, which CountNamed can then find. The closure owns the name and copies it at each call,
    // so the factory can be used repeatedly.
    static platform::Template Named(std::string name) {
        return [name = std::move(name)](platform::Scene& s) -> platform::GameObject& {
            return s.CreateObject(name);
        };
    }

    void Build() {
        // The controller is built first, so its start step runs first and the record exists
        // before the others read it.
        game = &Object("GameManager").AddComponent<skyvolley::GameManager>();
        game->localization = &UiStrings();
        game->startPanel = &Object("StartPanel");
        game->endPanel = &Object("EndPanel");
        game->cannonsPanel = &Object("CannonsPanel");
        game->settingsPanel = &Object("SettingsPanel");
        game->shopPanel = &Object("ShopPanel");
        game->pausedPanel = &Object("PausedPanel");
        game->pauseButton = &Object("PauseButton");
        game->reviveButton = &Object("ReviveButton");
        game->gameBackgroundImage = &Object("GameBackgroundImage");
        // These three need real Button and Image components, unlike the plain objects around them:
        // the catcher and the skills fetch the Button from them further on.
        game->inGameSkillsButton = &ImageButton("InGameSkillsButton", "button.skills");
        game->inGameMapButton = &ImageButton("InGameMapButton", "button.map");
        game->skill4Button = &ImageButton("Skill4Button", "button.skill4");
        game->skill4IsActiveImage = &Object("Skill4IsActiveImage", false);
        game->inGameSkillsPanel = &Object("InGameSkillsPanel", false);
        game->inGameMapPanel = &Object("InGameMapPanel", false);
        game->laserEffect = &Object("LaserEffect");
        game->gameObjectPool = &Object("GameObjectPool");
        game->inAppRewiewManager = Named("InAppRewiewManager");
        game->scoreText = &AddLabel("ScoreText");
        game->highScoreText = &AddLabel("HighScoreText");
        game->endScoreText = &AddLabel("EndScoreText");
        game->bestScoreText = &AddLabel("BestScoreText");
        game->endHighScoreText = &AddLabel("EndHighScoreText");
        game->collisionObtackleParticlePrefab = Named("HitEffect");
        game->ballCounter = &Object("BallCounter");
        game->newBestText = &Object("NewBestText", false);
        game->endEarningsText = &AddLabel("EndEarningsText");
        game->soundButtonText = &AddLabel("SoundButtonText");
        BuildSettings();

        audio = &Object("AudioManager").AddComponent<skyvolley::AudioManager>();
        ads = &Object("AdManager").AddComponent<skyvolley::AdManager>();
        // The network belongs to the fixture's services and not to the scene; the component only
        // points to it.
        ads->network = &services.ads();
        playGames = &Object("PlayGames").AddComponent<skyvolley::PlayGames>();
        playGames->client = &services.gameService();
        rewardButton = &Object("RewardButton").AddComponent<skyvolley::RewardButton>();
        skills = &Object("SkillManager").AddComponent<skyvolley::SkillManager>();
        shop = &Object("SkinManager").AddComponent<skyvolley::SkinManager>();
        shop->readyForBuyCountImage = &Object("ReadyForBuyBadge");
        shop->readyForBuyCountText = &AddLabel("ReadyForBuyCount");
        shop->notEnoughTokensText = &Object("NotEnoughTokensText", false);
        shop->localization = &UiStrings();

        // Has to stand between the controller, whose score label it reuses, and the map manager,
        // which takes the score pointer it sets.
        BuildScore();

        platform::GameObject& mapObject = Object("MapManager");
        maps = &mapObject.AddComponent<skyvolley::MapManager>();
        platform::GameObject& firstMapObject = Object("MapStep0");
        auto& firstMap = firstMapObject.AddComponent<skyvolley::MapStep>();
        firstMap.image = &firstMapObject.AddComponent<platform::Image>();
        firstMap.mapChangePoint = true;
        // The map has a single step, which is also a change point, and a single background. A test
        // that needs more steps can add them in its configure function.
        maps->steps = {&firstMap};
        maps->mapBackgrounds = {"map.0"};
        maps->scoreManager = score;
        maps->audioManager = audio;
        maps->backgroundImage = game->gameBackgroundImage;
        // The background was created above as a bare object, so the Image that its sprite needs is
        // added only here.
        game->gameBackgroundImage->AddComponent<platform::Image>();
        maps->flashEffect = &Object("FlashEffect").AddComponent<platform::FaderGroup>();
        maps->mapChangeParticle =
            &Object("MapChangeParticle").AddComponent<platform::ParticleEffect>();
        maps->progressText = &AddLabel("MapProgressText");
        // The controller refers to the map's object, whereas the catcher and the run keeper take
        // the MapManager component itself.
        game->mapManager = &mapObject;

        spawner = &Object("Spawner").AddComponent<skyvolley::Spawner>();
        spawner->gameObjectPool = game->gameObjectPool;
        spawner->obstacles = {Named("RowBlock")};
        // Two columns, mirrored about x = 0. The pivot stands at y = 8.5, so a row starts 16.5
        // units below it.
        spawner->spawnPositions = {{-1.5f, -8.0f, 0.0f}, {1.5f, -8.0f, 0.0f}};
        spawner->obtacleFrequency = 1000000;  // every slot a block
        spawner->token = Named("CoinChest");
        spawner->powerUp = Named("PowerUp");
        // The spawner and the controller refer to each other, so the second link can be made only
        // once both exist.
        spawner->gameManager = game;
        game->spawnManager = spawner;

        catcher = &Object("Catcher").AddComponent<skyvolley::ObjectDestroyer>();
        catcher->gameManager = game;
        catcher->mapManager = maps;
        catcher->skillButton = game->inGameSkillsButton->GetComponent<platform::Button>();

        // The overlay starts inactive. Its finger is created beneath it and not as a root, so
        // CountNamed does not count the finger.
        platform::GameObject& overlay = Object("TutSwipe", false);
        tutorial = &Object("AnimationManager").AddComponent<skyvolley::AnimationManager>();
        tutorial->tutSwipe = &overlay;
        tutorial->tutSwipeFinger = &scene.CreateObject("TutSwipeFinger", &overlay);

        // The order of these three is fixed: BuildPivot sets the catalogue and control pointers,
        // BuildSkills reads the first and BuildKeeper the second. Called earlier, they would copy
        // a null pointer into the component.
        BuildPivot();
        BuildSkills();
        BuildKeeper();
    }

    void BuildScore() {
        score = &Object("ScoreManager").AddComponent<skyvolley::ScoreManager>();
        // The same label that the controller holds, so text written by either shows in one place.
        score->scoreText = game->scoreText;
        score->tokenText = &AddLabel("TokenText");
        score->gem1Text = &AddLabel("Gem1Text");
        score->gem2Text = &AddLabel("Gem2Text");
        score->gem3Text = &AddLabel("Gem3Text");
        score->gem4Text = &AddLabel("Gem4Text");
        score->damageText = &AddLabel("DamageText");
        score->gem1Icon = &Object("Gem1Icon");
        score->gem2Icon = &Object("Gem2Icon");
        score->gem3Icon = &Object("Gem3Icon");
        score->gem4Icon = &Object("Gem4Icon");
        // Each gem kind has its own object name, so a test can tell by name which kind was
        // launched.
        score->gem1Object = Named("FlyingGem1");
        score->gem2Object = Named("FlyingGem2");
        score->gem3Object = Named("FlyingGem3");
        score->gem4Object = Named("FlyingGem4");
    }

    // Gives a button without an Image, for skills 1 to 3. The button of skill 4 is the one the
    // controller already has.
    platform::Button& SkillButton(std::string name) {
        return Object(std::move(name)).AddComponent<platform::Button>();
    }

    // A skill's price or video tag, with the rich text figure the skills write their price in.
    platform::GameObject& SkillTag(std::string name) {
        // The name is copied and not moved, because the child's name is made from it next:
        // Skill1PriceUI gets a child called Skill1PriceUIFigure.
        platform::GameObject& tag = Object(name);
        scene.CreateObject(name + "Figure", &tag).AddComponent<platform::Label>().richText = true;
        return tag;
    }

    void BuildSkills() {
        skills->gameManager = game;
        skills->scoreManager = score;
        skills->cannonController = catalogue;
        skills->audioManager = audio;
        skills->directionalLight = &Object("DirectionalLight").AddComponent<platform::Light>();
        skills->cameraShake = &Object("MainCamera").AddComponent<skyvolley::CameraShake>();
        skills->objectDestroyer = catcher;
        skills->skill1Particle = Named("Skill1Effect");
        skills->skill2Particle = Named("Skill2Effect");
        skills->skill4Particle = Named("Skill4Effect");
        skills->bulletSkill2 = Named("SkillBall");
        skills->skillButton = game->inGameSkillsButton->GetComponent<platform::Button>();
        skills->skill1Button = &SkillButton("Skill1Button");
        skills->skill2Button = &SkillButton("Skill2Button");
        skills->skill3Button = &SkillButton("Skill3Button");
        // Taken from the controller's object instead of being created anew, so that both
        // components act on one button.
        skills->skill4Button = game->skill4Button->GetComponent<platform::Button>();
        skills->skill1PriceUI = &SkillTag("Skill1PriceUI");
        skills->skill2PriceUI = &SkillTag("Skill2PriceUI");
        skills->skill3PriceUI = &SkillTag("Skill3PriceUI");
        skills->skill4PriceUI = &SkillTag("Skill4PriceUI");
        skills->skill1WatchAdUI = &SkillTag("Skill1WatchAdUI");
        skills->skill2WatchAdUI = &SkillTag("Skill2WatchAdUI");
        skills->skill3WatchAdUI = &SkillTag("Skill3WatchAdUI");
        skills->skill4WatchAdUI = &SkillTag("Skill4WatchAdUI");
        skills->adManager = ads;
    }

    // Comes last because it only gathers components that earlier steps made; apart from the keeper
    // itself it creates just the continue button, which starts hidden.
    void BuildKeeper() {
        keeper = &Object("RunKeeper").AddComponent<skyvolley::RunKeeper>();
        keeper->gameManager = game;
        keeper->control = control;
        keeper->spawner = spawner;
        keeper->objectDestroyer = catcher;
        keeper->scoreManager = score;
        keeper->mapManager = maps;
        keeper->gameObjectPool = game->gameObjectPool;
        keeper->continueButton = &Object("ContinueButton", false);
        keeper->audioManager = audio;
    }

    // As the scene assembly ends: a reference this fixture forgot would fail its tests far
    // from here.
    void RequireEveryReference() const {
        // The names of all unset references go into one exception, so a single failed run shows
        // the whole list. It is thrown from the constructor, so no test body runs on a half-wired
        // scene. A reference added to a component used here must therefore also be set in Build.
        const std::vector<std::string> unset = platform::UnsetReferences(scene);
        if (!unset.empty()) {
            throw std::logic_error("test_support::GameScene left references unset: " +
                                   platform::ListOfNames(unset));
        }
    }

    // Each helper stores the object in the controller's field and returns the widget on it,
    // because the controller refers to objects while tests move the widgets.
    void BuildSettings() {
        auto slider = [this](const char* name, platform::Reference<platform::GameObject>& field) {
            platform::GameObject& object = Object(name);
            auto& widget = object.AddComponent<platform::Slider>();
            // The sliders run from 0 to 10 while the player's record holds fractions: a stored 0.3
            // shows as 3. The range is set before any listener is attached, so setting it calls no
            // handler.
            widget.SetRange(0.0f, 10.0f);
            field = &object;
            return &widget;
        };
        auto toggle = [this](const char* name, platform::Reference<platform::GameObject>& field) {
            platform::GameObject& object = Object(name);
            field = &object;
            return &object.AddComponent<platform::Toggle>();
        };
        musicSlider = slider("MusicSlider", game->settingSliderMusic);
        effectSlider = slider("EffectSlider", game->settingSliderEffect);
        effectsToggle = toggle("EffectsToggle", game->settingEffectToggle);
        skyToggle = toggle("SkyToggle", game->setting3dBgToggle);
        speedToggle = toggle("SpeedToggle", game->settingsAutoSpeedClickToggle);
        // The bindings of the scene: every change of a control calls its handler.
        const platform::Ref<skyvolley::GameManager> controller(game);
        // The new value is dropped, since the handlers take no argument; the controller has to
        // read the controls itself.
        musicSlider->AddListener([controller](float) { controller->SettingSliderMusicOnChange(); });
        effectSlider->AddListener(
            [controller](float) { controller->SettingSliderEffectsOnChange(); });
        // All three toggles call one handler, which is not told which of them changed.
        for (platform::Toggle* each : {effectsToggle, skyToggle, speedToggle}) {
            each->AddListener([controller](bool) { controller->SettingToggleOnChange(); });
        }
    }

    void BuildPivot() {
        platform::GameObject& pivot = Object("Pivot");
        pivot.SetPosition({0.0f, 8.5f, 0.0f});
        // Created before Trajectory so that it is the pivot's first child; exchanging the two
        // would change the child positions.
        platform::GameObject& catalogueObject = scene.CreateObject("Cannons", &pivot);
        auto& catalogue = catalogueObject.AddComponent<skyvolley::CannonController>();
        game->trajectory = &scene.CreateObject("Trajectory", &pivot);  // the pivot's second child
        auto& cannon =
            scene.CreateObject("Cannon1", &catalogueObject).AddComponent<skyvolley::Cannon>();
        cannon.CannonId = 1;
        cannon.CannonDamage = 1;
        cannon.CannonFireEffect = Named("MuzzleEffect");
        cannon.CannonBullet = Named("Ball");
        catalogue.cannons = {&cannon};
        catalogue.setCannonParticle = Named("SelectEffect");
        catalogue.BallImageBg = &Object("BallImageBg");
        catalogue.RewiewManager = Named("RManager");
        catalogue.modalDialog = &platform::ModalDialog::Create(scene);
        catalogue.localization = &UiStrings();
        // The local reference hides the member of the same name, so the member needs `this->`
        // here. BuildSkills reads it later.
        this->catalogue = &catalogue;
        control = &pivot.AddComponent<skyvolley::Control>();
        control->gameObjectPool = game->gameObjectPool;
        control->speedButton = &Object("SpeedButton", false);
        control->skillsButton = game->inGameSkillsButton;
        control->inGameSkillsPanel = game->inGameSkillsPanel;
        control->inGameMapButton = game->inGameMapButton;
        control->inGameMapPanel = game->inGameMapPanel;
        // Both counter labels are children of the controller's ball counter, so they belong to the
        // object that the controller shows or hides.
        control->ballCounterText = &scene.CreateObject("BallCounterText", game->ballCounter)
                                        .AddComponent<platform::Label>();
        control->totalBallText =
            &scene.CreateObject("TotalBallText", game->ballCounter).AddComponent<platform::Label>();
        control->maxBallCountText = &Object("MaxBallCountText", false);
        control->audioManager = audio;
        control->ui = &ui;
        game->controlManager = control;
    }
};

}  // namespace test_support
