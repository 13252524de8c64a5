#include "app/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "app/DefaultContent.h"
#include "app/UiLayout.h"
#include "flow/ClassWideState.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameManager.h"
#include "looks/AimingGuide.h"
#include "platform/Collider.h"
#include "platform/ContactInfo.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/TempPrefs.h"
#include "platform/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Collision.h"
#include "playfield/Control.h"
#include "playfield/DangerWarning.h"
#include "playfield/ObjectDestroyer.h"
#include "playfield/Obstacle.h"
#include "playfield/PowerUp.h"
#include "playfield/Spawner.h"
#include "progression/Cannon.h"
#include "progression/CannonController.h"
#include "progression/MapManager.h"
#include "progression/MapStep.h"
#include "progression/ScoreManager.h"
#include "progression/SkillManager.h"
#include "progression/SkinManager.h"
#include "services/AdManager.h"
#include "services/Analytics.h"
#include "sound/AudioManager.h"

namespace skyvolley {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

constexpr std::string_view kFirstLoginText =
    R"({"Items":[{"Coin":50,"Gem1":0,"Gem2":0,"Gem3":0,"Gem4":0,"ActiveCannon":1,)"
    R"("HaveCannons":[1],"SoundMusic":1.0,"SoundEffect":1.0,"EffectsOpen":true,)"
    R"("AutoSpeedButtonClick":false,"Background3d":false}]})";

// Notes the first thing a ball touches, where, and how far the ball went before it.
class FirstTouch : public platform::Component {
  public:
    void Start() override { last_ = gameObject().position(); }
    void Update() override {
        if (collider == nullptr) {
            travelled += platform::Distance(last_, gameObject().position());
            last_ = gameObject().position();
        }
    }
    void OnCollisionEnter(const platform::ContactInfo& contact) override {
        if (collider == nullptr && contact.contactCount > 0) {
            collider = contact.otherCollider;
            point = contact.GetContact(0).point;
        }
    }
    const platform::Collider* collider = nullptr;
    platform::Vector3 point;
    double travelled = 0.0;

  private:
    platform::Vector3 last_;
};

// A point of the screen over the play field with no control on it.
constexpr platform::UiVector kOpenField{540.0f, 1000.0f};

class GameSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        skyvolley::ResetClassWideState();
        platform::Random::Seed(7);
        content = test_support::DefaultContent();
    }

    GameScene& Launch(const SceneSwitches& switches = {}) {
        game = std::make_unique<GameScene>(content, switches);
        Frames(3);
        return *game;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->Frame(kFrame);
        }
    }

    double GameTime() const { return game->scene().time().time(); }

    // Runs frames until the condition holds or that much game time has passed; says whether it
    // held.
    // Game time stands still under a service screen, so frames are counted too.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds) {
        const double end = GameTime() + maxSeconds;
        const long frameLimit = std::lround(4.0 * maxSeconds / kFrame) + 60;
        for (long frame = 0; !condition(); ++frame) {
            if (GameTime() > end || frame > frameLimit) {
                return false;
            }
            game->Frame(kFrame);
        }
        return true;
    }

    const platform::AdScreen* ShownAd() const {
        return dynamic_cast<const platform::AdScreen*>(game->services().screens().Current());
    }

    // A finger taps a control of the service screen that covers the game.
    void TapServiceControl(std::string_view name) {
        const platform::ServiceScreen* screen = game->services().screens().Current();
        ASSERT_NE(screen, nullptr) << "no service screen to tap " << name << " on";
        const platform::ServiceScreen::Control* control = screen->FindControl(name);
        ASSERT_NE(control, nullptr) << name;
        const platform::UiVector centre = control->rect.center();
        game->touches().Down(centre.x, centre.y);
        game->touches().Up();
        Frames(3);
    }

    // Waits until the interstitial can be closed, then closes it as a player would.
    void CloseTheInterstitial() {
        ASSERT_NE(ShownAd(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return ShownAd()->closable(); }, 6.0));
        TapServiceControl(platform::AdScreen::kCloseControl);
        ASSERT_FALSE(game->ServiceScreenShowing());
    }

    void RunFor(double seconds) {
        const double end = GameTime() + seconds;
        RunUntil([&] { return GameTime() >= end; }, seconds + 1.0);
    }

    platform::Button& ButtonNamed(std::string_view handlerName) {
        platform::Button* button = game->ui().FindButton(handlerName);
        EXPECT_NE(button, nullptr) << handlerName << " is not on screen";
        return *button;
    }

    // Starts a game and waits for the first round change, which opens aiming.
    void StartGame() {
        ASSERT_TRUE(ButtonNamed("StartButton").Press());
        ASSERT_TRUE(RunUntil([&] { return Round() == 1 && game->control->canShoot; }, 3.0));
    }

    // Taps the open field: a tap without a drag fires at the pivot's current angle.
    void Fire() {
        game->touches().Down(kOpenField.x, kOpenField.y);
        game->touches().Up();
        Frames(2);
    }

    // Lifts a block into the losing line, as round changes do, and waits until it gets there.
    void SendABlockToTheLine() {
        std::vector<Obstacle*> blocks = Blocks();
        ASSERT_FALSE(blocks.empty());
        Obstacle& block = *blocks.front();
        block.MoveUp(content.field.endLineY - block.gameObject().position().y);
        ASSERT_TRUE(RunUntil([&] { return game->gameManager->gameIsOver; }, 3.0));
    }

    // The same, and waits for the end panel, closing the interstitial that may come first.
    void LoseTheGame() {
        SendABlockToTheLine();
        AwaitTheEndPanel();
    }

    // A lost game's end panel, after closing the interstitial that may come first. Game time
    // stands still under the ad, so the game goes on after it exactly as without one.
    void AwaitTheEndPanel() {
        const auto endOrAd = [&] {
            return game->UiElement("endPanel")->activeSelf() || game->ServiceScreenShowing();
        };
        ASSERT_TRUE(RunUntil(endOrAd, 3.0));
        if (game->ServiceScreenShowing()) {
            CloseTheInterstitial();
        }
        ASSERT_TRUE(RunUntil([&] { return game->UiElement("endPanel")->activeSelf(); }, 3.0));
    }

    bool Shown(std::string_view element) const {
        return game->UiElement(element)->activeInHierarchy();
    }

    void AimAt(float degrees) { game->pivot->SetEulerAngles({0.0f, 0.0f, degrees}); }

    int Round() const { return game->objectDestroyer->roundCounterer; }

    std::size_t BallsInPlay() const {
        std::size_t balls = 0;
        for (const platform::GameObject* child : game->gameObjectPool->children()) {
            if (!child->isDestroying() &&
                (child->CompareTag("Bullet") || child->CompareTag("PlusBullet"))) {
                ++balls;
            }
        }
        return balls;
    }

    std::vector<Obstacle*> Blocks() const {
        std::vector<Obstacle*> blocks;
        game->gameObjectPool->GetComponentsInChildren(blocks);
        return blocks;
    }

    test_support::TempPrefs prefs;
    GameContent content;
    std::unique_ptr<GameScene> game;
};

TEST_F(GameSceneTest, FirstLaunchShowsTheStartScreenWithAFreshRecord) {
    GameScene& scene = Launch();

    EXPECT_EQ(platform::Prefs::GetString("UserModel"), kFirstLoginText);
    EXPECT_EQ(platform::Prefs::GetInt("SessionCount"), 1);
    EXPECT_TRUE(scene.UiElement("startPanel")->activeInHierarchy());
    for (const char* hidden :
         {"endPanel", "pausedPanel", "settingsPanel", "cannonsPanel", "shopPanel", "pauseButton",
          "speedButton", "inGameSkillsButton", "inGameMapButton", "trajectory"}) {
        EXPECT_FALSE(scene.UiElement(hidden)->activeInHierarchy()) << hidden;
    }
    EXPECT_FALSE(scene.control->enabled());
    EXPECT_EQ(MapManager::currentActiveStepIndex, 0);
    // The balance labels read the fresh record.
    EXPECT_EQ(scene.UiElement("tokenText")->GetComponent<platform::Label>()->text, "50");
    EXPECT_EQ(scene.UiElement("damageText")->GetComponent<platform::Label>()->text, "1");
}

// A wiring line deleted from the assembly leaves its reference unset; the assembly's last step
// then stops with the names of all of them, instead of a start screen with a high score of 0.
TEST_F(GameSceneTest, AReferenceLeftUnsetStopsTheAssemblyNamingIt) {
    GameScene& scene = Launch();
    EXPECT_NO_THROW(GameScene::RequireEveryReference(scene.scene()));

    scene.gameManager->highScoreText = nullptr;
    scene.scoreManager->gem3Text = nullptr;
    scene.skinManager->readyForBuyCountText = nullptr;
    scene.mapManager->steps.front()->image = nullptr;
    try {
        GameScene::RequireEveryReference(scene.scene());
        FAIL() << "four unset references went unnoticed";
    } catch (const std::logic_error& unset) {
        EXPECT_STREQ(unset.what(),
                     "GameScene: references left unset: GameManager.highScoreText, "
                     "ScoreManager.gem3Text, SkinManager.readyForBuyCountText, MapStep.image");
    }
}

// The components no longer skip a reference that is missing: each row loses one on the running
// scene (a wiring line gone, or an object wired that lacks what it is wired for, or a single
// component gone) and the operation that uses it stops with its name, where a skip would have
// left the start screen's best at 0, a counter unchanged or a sound unplayed.
TEST_F(GameSceneTest, AnOperationThatMeetsAMissingReferenceStopsNamingIt) {
    GameScene& scene = Launch();
    struct Row {
        std::function<void()> lose;
        std::function<void()> use;
        const char* message;
    };
    const std::vector<Row> rows{
        {[&] { scene.gameManager->highScoreText = nullptr; },
         [&] { scene.gameManager->HighScoreCheck(); },
         "GameManager.highScoreText is used but was never set"},
        {[&] { scene.scoreManager->gem3Text = nullptr; },
         [&] { scene.scoreManager->UpdateTokenText(); },
         "ScoreManager.gem3Text is used but was never set"},
        {[&] { scene.skinManager->notEnoughTokensText = nullptr; },
         [&] { scene.skinManager->NotEnoughtCoin(); },
         "SkinManager.notEnoughTokensText is used but was never set"},
        {[&] { scene.control->maxBallCountText = nullptr; },
         [&] { scene.control->UpdateBallCounterText(); },
         "Control.maxBallCountText is used but was never set"},
        {[&] { scene.mapManager->progressText = nullptr; },
         [&] { scene.mapManager->ArrangeMapSteps(); },
         "MapManager.progressText is used but was never set"},
        {[&] { scene.gameManager->settingSliderMusic = scene.gameManager->startPanel; },
         [&] { scene.gameManager->SettingSliderMusicOnChange(); },
         R"(GameManager.settingSliderMusic ("StartPanel") lacks the platform::Slider it is wired )"
         "for"},
        {[&] { scene.scene().Destroy(scene.audioManager->gameObject()); },
         [&] {
             Frames(1);
             scene.gameManager->RestartButton();
         },
         "GameManager: the scene has no skyvolley::AudioManager"},
    };
    for (const Row& row : rows) {
        row.lose();
        try {
            row.use();
            ADD_FAILURE() << row.message << ": went unnoticed";
        } catch (const std::logic_error& missing) {
            EXPECT_STREQ(missing.what(), row.message);
        }
    }
}

// Each row takes one reference off what one of the game's own templates builds, as deleting that
// line from the template would: the next copy made fails at once, naming the template and the
// reference, instead of a block without its number or a ball whose chest gives no coins.
TEST_F(GameSceneTest, ATemplateThatLeavesAReferenceUnsetFailsWhereItIsUsedNamingIt) {
    GameScene& scene = Launch();
    using platform::GameObject;
    struct Row {
        platform::Template made;
        std::function<void(GameObject&)> lose;
        const char* unset;
    };
    const auto block = [](GameObject& root) { return root.GetComponentInChildren<Obstacle>(); };
    const auto ball = [](GameObject& root) { return root.GetComponent<Collision>(); };
    const auto pickup = [](GameObject& root) { return root.GetComponent<PowerUp>(); };
    const platform::Template& blockTemplate = scene.spawner->obstacles.front();
    const std::vector<Row> rows{
        {blockTemplate, [&](GameObject& r) { block(r)->hpText = nullptr; },
         R"("Block" left references unset: Obstacle.hpText)"},
        {blockTemplate, [&](GameObject& r) { block(r)->explosionParticle = platform::Template{}; },
         R"("Block" left references unset: Obstacle.explosionParticle)"},
        {scene.cannonController->cannons.front()->CannonBullet.get(),
         [&](GameObject& r) { ball(r)->tokenCoin = platform::Template{}; },
         R"("Ball" left references unset: Collision.tokenCoin)"},
        {scene.skillManager->bulletSkill2.get(),
         [&](GameObject& r) { ball(r)->tokenCoin = platform::Template{}; },
         R"("ExtraBall" left references unset: Collision.tokenCoin)"},
        {scene.spawner->powerUp.get(),
         [&](GameObject& r) { pickup(r)->bullet = platform::Template{}; },
         R"("PowerUp" left references unset: PowerUp.bullet)"},
        {scene.spawner->powerUp.get(),
         [&](GameObject& r) { pickup(r)->moveUpObject = platform::Template{}; },
         R"("PowerUp" left references unset: PowerUp.moveUpObject)"},
    };
    for (const Row& row : rows) {
        const platform::Template faulty = [&row](platform::Scene& s) -> GameObject& {
            GameObject& root = row.made(s);
            row.lose(root);
            return root;
        };
        try {
            scene.scene().Instantiate(faulty, {}, {}, scene.gameObjectPool);
            ADD_FAILURE() << row.unset << " went unnoticed";
        } catch (const std::logic_error& unset) {
            EXPECT_EQ(unset.what(), "Instantiate: template " + std::string(row.unset));
        }
        // The game's own template still makes whole copies.
        EXPECT_NO_THROW(scene.scene().Instantiate(row.made, {}, {}, scene.gameObjectPool));
    }
}

// The content's rules are what the game plays by: the difficulty of the first game and the
// gems its blocks carry.
TEST_F(GameSceneTest, TheContentsRulesReachTheGame) {
    content.rules.difficulty = {{1, 1, 0.9f}};
    content.rules.gemOdds = GemOdds{{0, 0, 1, 0}};
    Launch();
    StartGame();

    EXPECT_FLOAT_EQ(game->spawner->difficultLevel, 0.9f);
    RunFor(0.5);  // a block draws its gem shortly after it is laid
    const std::vector<Obstacle*> blocks = Blocks();
    ASSERT_FALSE(blocks.empty());
    for (const Obstacle* block : blocks) {
        EXPECT_EQ(block->gemType, 3);
    }
}

TEST_F(GameSceneTest, CatalogueHoldsEveryContentCannonAndShowsOnlyTheActiveOne) {
    GameScene& scene = Launch();
    const CannonController& catalogue = *scene.cannonController;

    ASSERT_EQ(scene.pivot->children()[0], &catalogue.gameObject());
    ASSERT_EQ(catalogue.cannons.size(), 16u);
    std::set<int> ids;
    for (const Cannon* cannon : catalogue.cannons) {
        ids.insert(cannon->CannonId);
        EXPECT_EQ(cannon->gameObject().parent(), &catalogue.gameObject());
        EXPECT_TRUE(cannon->CannonBullet) << cannon->CannonId;
        EXPECT_TRUE(cannon->CannonFireEffect) << cannon->CannonId;
        EXPECT_FALSE(cannon->CannonFireSound.empty()) << cannon->CannonId;
        EXPECT_EQ(cannon->gameObject().activeSelf(), cannon->CannonId == 1) << cannon->CannonId;
    }
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 16);
    ASSERT_NE(scene.control->activeCannon, nullptr);
    EXPECT_EQ(scene.control->activeCannon->CannonId, 1);
}

TEST_F(GameSceneTest, SwitchesReachTheirComponents) {
    SceneSwitches switches;
    switches.addAllCannons = true;
    switches.noAds = true;
    switches.TestAds = true;
    GameScene& scene = Launch(switches);

    EXPECT_TRUE(scene.gameManager->noAds);
    EXPECT_TRUE(scene.adManager->TestAds);
    EXPECT_NE(platform::Prefs::GetString("UserModel")
                  .find(R"("HaveCannons":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16])"),
              std::string::npos);
}

TEST_F(GameSceneTest, EveryControlIsBoundToItsOperation) {
    GameScene& scene = Launch();
    std::set<std::string> handlers;
    for (platform::GameObject* element : scene.ui().AllElements()) {
        if (const auto* button = element->GetComponent<platform::Button>()) {
            EXPECT_FALSE(button->handlerName.empty()) << element->name();
            handlers.insert(button->handlerName);
            // The skills are bound once they are in the game.
            if (button->handlerName.rfind("UseSkill", 0) != 0) {
                EXPECT_GE(button->listenerCount(), 1u) << button->handlerName;
            }
        }
    }
    for (const char* name :
         {"StartButton", "PauseButton", "ResumeButton", "RestartButton", "HomeButton", "Revive",
          "SkinsButton", "SkinsBackButton", "SettingsPanelActivation", "SettingsBackButton",
          "ShopPanelActivation", "AudioButton", "InGameSkillsButton", "InGameMapButton",
          "SpeedButton"}) {
        EXPECT_TRUE(handlers.count(name)) << name;
    }
}

TEST_F(GameSceneTest, NamedObjectsAndReferencedElementsExist) {
    GameScene& scene = Launch();
    for (const char* name : {"GameObjectPool", "TokenImage", "TokenEffectPoint", "TotalBallText"}) {
        EXPECT_NE(scene.scene().Find(name), nullptr) << name;
    }
    EXPECT_EQ(scene.scene().Find("GameObjectPool"), scene.gameObjectPool);
    EXPECT_EQ(scene.scene().Find("TotalBallText"), scene.UiElement("totalBallText"));
    for (const char* field : {"startPanel",
                              "endPanel",
                              "cannonsPanel",
                              "settingsPanel",
                              "shopPanel",
                              "pausedPanel",
                              "pauseButton",
                              "reviveButton",
                              "scoreText",
                              "highScoreText",
                              "bestScoreText",
                              "endScoreText",
                              "endHighScoreText",
                              "speedButton",
                              "ballCounterText",
                              "totalBallText",
                              "maxBallCountText",
                              "tokenText",
                              "gem1Text",
                              "gem2Text",
                              "gem3Text",
                              "gem4Text",
                              "damageText",
                              "inGameSkillsButton",
                              "inGameMapButton",
                              "inGameSkillsPanel",
                              "inGameMapPanel",
                              "skill4Button",
                              "skill4IsActiveImage",
                              "trajectory",
                              "gameBackgroundImage",
                              "laserEffect",
                              "settingSliderMusic",
                              "settingSliderEffect",
                              "settingEffectToggle",
                              "settingsAutoSpeedClickToggle",
                              "setting3dBgToggle",
                              "tutSwipe"}) {
        EXPECT_NE(scene.UiElement(field), nullptr) << field;
    }
    EXPECT_EQ(scene.UiElement("trajectory"), scene.pivot->children()[1]);
    // The coins fly to the field point under the coin icon.
    const platform::UiVector icon =
        scene.scene().Find("TokenImage")->GetComponent<platform::RectTransform>()->ScreenCenter();
    const platform::UiVector point =
        FieldToScreen(scene.content().field, scene.scene().Find("TokenEffectPoint")->position());
    EXPECT_NEAR(point.x, icon.x, 0.5f);
    EXPECT_NEAR(point.y, icon.y, 0.5f);
}

TEST_F(GameSceneTest, ATapOnAButtonPressesIt) {
    GameScene& scene = Launch();
    const platform::UiVector centre = scene.ui()
                                          .FindButton("SettingsPanelActivation")
                                          ->gameObject()
                                          .GetComponent<platform::RectTransform>()
                                          ->ScreenCenter();
    scene.touches().Down(centre.x, centre.y);
    scene.touches().Up();
    Frames(3);

    EXPECT_TRUE(scene.UiElement("settingsPanel")->activeInHierarchy());
    EXPECT_FALSE(scene.UiElement("startPanel")->activeInHierarchy());
}

TEST_F(GameSceneTest, StartButtonOpensTheFirstRoundASecondLater) {
    GameScene& scene = Launch();
    ASSERT_TRUE(ButtonNamed("StartButton").Press());
    EXPECT_TRUE(scene.gameManager->gameStart);
    EXPECT_FALSE(scene.control->canShoot);

    RunFor(1.2);

    EXPECT_EQ(Round(), 1);
    EXPECT_TRUE(scene.control->canShoot);
    EXPECT_TRUE(scene.UiElement("trajectory")->activeInHierarchy());
    EXPECT_FALSE(scene.UiElement("startPanel")->activeInHierarchy());
    EXPECT_FALSE(Blocks().empty()) << "the first row is laid at the start";
}

TEST_F(GameSceneTest, AVolleyFiredByTouchComesBackAndChangesTheRound) {
    GameScene& scene = Launch();
    StartGame();
    scene.control->countOfBalls = 8;
    scene.control->UpdateBalls();
    const float before = scene.pivot->eulerAngles().z;

    // A drag to the left turns the cannon up from its rest angle; lifting the finger fires.
    scene.touches().Down(kOpenField.x, kOpenField.y);
    for (int step = 1; step <= 10; ++step) {
        scene.touches().Move(kOpenField.x - 20.0f * static_cast<float>(step), kOpenField.y);
        Frames(1);
    }
    EXPECT_GT(scene.pivot->eulerAngles().z, before);
    scene.touches().Up();
    Frames(2);
    EXPECT_FALSE(scene.control->canShoot);
    ASSERT_TRUE(RunUntil([&] { return BallsInPlay() > 0; }, 1.0));

    ASSERT_TRUE(RunUntil([&] { return Round() == 2; }, 30.0)) << BallsInPlay() << " balls left";
    EXPECT_EQ(BallsInPlay(), 0u);
    EXPECT_EQ(scene.control->tempBallCount, 8);
    EXPECT_TRUE(scene.control->canShoot);
}

TEST_F(GameSceneTest, ABlockReachingTheLosingLineEndsTheGame) {
    GameScene& scene = Launch();
    StartGame();
    RunFor(1.0);  // the first row has risen
    std::vector<Obstacle*> blocks = Blocks();
    ASSERT_FALSE(blocks.empty());
    Obstacle& block = *blocks.front();
    const float lift = scene.content().field.endLineY - block.gameObject().position().y;

    block.MoveUp(lift);  // the same tween-driven rise a round change makes
    ASSERT_TRUE(RunUntil([&] { return scene.gameManager->gameIsOver; }, 2.0));
    const double lostAt = GameTime();
    // The interstitial requested at the start has loaded: after 0.5 s it covers the game.
    ASSERT_TRUE(RunUntil([&] { return ShownAd() != nullptr; }, 1.0));
    EXPECT_NEAR(GameTime() - lostAt, 0.5, 0.05);
    EXPECT_FALSE(ShownAd()->rewarded());
    EXPECT_EQ(scene.services().ads().shows(), 1);

    // Under the ad the game stands still, whatever the time scale says, and a tap on the
    // field or on the close button before 5 s does nothing.
    const double heldAt = GameTime();
    const float scale = scene.scene().time().timeScale();
    Frames(120);
    TapServiceControl(platform::AdScreen::kCloseControl);
    EXPECT_EQ(GameTime(), heldAt);
    EXPECT_EQ(scene.scene().time().timeScale(), scale);
    EXPECT_FALSE(scene.UiElement("endPanel")->activeSelf());
    ASSERT_NE(ShownAd(), nullptr) << "closable only after 5 s";

    CloseTheInterstitial();
    ASSERT_TRUE(RunUntil([&] { return scene.UiElement("endPanel")->activeSelf(); }, 2.0));
    EXPECT_NEAR(GameTime() - heldAt, 0.5, 0.05) << "the second half second after the ad";
    EXPECT_FALSE(scene.control->enabled());
    EXPECT_EQ(Blocks().size(), blocks.size() - 1) << "the block that touched the line is gone";
}

TEST_F(GameSceneTest, TheTapThatRevivesDoesNotFire) {
    GameScene& scene = Launch();
    StartGame();
    LoseTheGame();
    ASSERT_TRUE(scene.control->canShoot) << "the game was lost between volleys";
    const platform::UiVector revive =
        ButtonNamed("Revive").gameObject().GetComponent<platform::RectTransform>()->ScreenCenter();
    scene.touches().Down(revive.x, revive.y);
    scene.touches().Up();
    Frames(3);

    ASSERT_FALSE(scene.gameManager->gameIsOver) << "the revive video was shown";
    ASSERT_NE(ShownAd(), nullptr);
    EXPECT_TRUE(ShownAd()->rewarded());
    TapServiceControl(platform::AdScreen::kCloseControl);  // skipped: no reward, back to play
    EXPECT_TRUE(scene.control->canShoot);
    EXPECT_EQ(BallsInPlay(), 0u);
    RunFor(0.2);
    Fire();  // once the guard has passed, a tap on the field fires as usual
    EXPECT_FALSE(scene.control->canShoot);
}

TEST_F(GameSceneTest, AChestAndAPickupSharingASlotBothStay) {
    GameScene& scene = Launch();
    StartGame();
    RunFor(1.0);
    Spawner& rows = *scene.spawner;
    rows.obtacleFrequency = 1;  // no blocks: every slot draws a chest and a pickup
    rows.tokenFrequency = 1;
    rows.powerUpFrequency = 1;
    rows.canSpawn = true;
    rows.Spawn();
    RunFor(1.0);  // laid and risen; the pickups watch what touches them all the while

    const std::size_t slots = scene.content().field.slotXs.size();
    EXPECT_EQ(scene.scene().FindGameObjectsWithTag("Token").size(), slots);
    EXPECT_EQ(scene.scene().FindGameObjectsWithTag("PowerUp").size(), slots);
}

TEST_F(GameSceneTest, AGameAfterALostOneOpensAimingOnlyAtItsFirstRoundChange) {
    GameScene& scene = Launch();
    StartGame();
    LoseTheGame();
    ASSERT_TRUE(ButtonNamed("RestartButton").Press());
    ASSERT_TRUE(ButtonNamed("StartButton").Press());

    EXPECT_FALSE(scene.control->canShoot);
    Fire();
    EXPECT_EQ(BallsInPlay(), 0u) << "a tap before the first round change fires nothing";
    RunFor(1.2);
    EXPECT_EQ(Round(), 1);
    EXPECT_TRUE(scene.control->canShoot);
}

TEST_F(GameSceneTest, LeavingAVolleyForTheStartScreenStopsIt) {
    GameScene& scene = Launch();
    StartGame();
    scene.control->countOfBalls = 10;
    scene.control->UpdateBalls();
    Fire();
    RunFor(0.2);  // a few balls are out, most are still to come
    ASSERT_TRUE(ButtonNamed("PauseButton").Press());
    ASSERT_TRUE(ButtonNamed("HomeButton").Press());

    RunFor(5.0);

    EXPECT_EQ(BallsInPlay(), 0u) << "no ball of the abandoned volley is fired any more";
    EXPECT_EQ(Round(), 0) << "no round change on the start screen";
    EXPECT_TRUE(Blocks().empty()) << "no row is laid on the start screen";
    EXPECT_FALSE(scene.control->canShoot);
}

// The loss's interstitial and end panel wait a second; leaving the lost game for the start
// screen in that second, and starting a new game at once, must leave nothing of them behind.
TEST_F(GameSceneTest, ClearingALostGameCancelsItsPendingEndSequence) {
    for (const bool startAtOnce : {false, true}) {
        SCOPED_TRACE(startAtOnce ? "a new game at once" : "the start screen");
        skyvolley::ResetClassWideState();
        GameScene& scene = Launch();
        StartGame();
        ASSERT_TRUE(scene.adManager->interstitialAdLoaded);
        SendABlockToTheLine();
        ASSERT_FALSE(Shown("endPanel")) << "the end panel waits for the interstitial";
        ASSERT_TRUE(ButtonNamed("PauseButton").Press());
        ASSERT_TRUE(ButtonNamed("HomeButton").Press());
        if (startAtOnce) {
            ASSERT_TRUE(ButtonNamed("StartButton").Press());
        }

        RunFor(3.0);

        EXPECT_FALSE(Shown("endPanel"));
        EXPECT_FALSE(Shown("reviveButton"));
        EXPECT_EQ(scene.services().ads().shows(), 0);
        EXPECT_FALSE(scene.gameManager->gameIsOver);
        EXPECT_EQ(Shown("startPanel"), !startAtOnce);
        EXPECT_EQ(scene.control->enabled(), startAtOnce) << "the new game plays on";
    }
}

// A volley still in flight when the game is lost comes back to the end screen. It must open
// no aiming there and lift no row; a revive then fires at the rows where the loss left them.
TEST_F(GameSceneTest, AVolleyThatComesBackAfterTheLossChangesNoRound) {
    GameScene& scene = Launch();
    StartGame();
    scene.adManager->interstitialAdLoaded = false;  // no ad holds the game: the end panel at once
    RunFor(1.0);                                    // the first row has risen into place
    const float rowHeight = Blocks().front()->gameObject().position().y;
    scene.control->countOfBalls = 10;
    scene.control->UpdateBalls();
    AimAt(120.0f);
    Fire();
    SendABlockToTheLine();
    ASSERT_GT(BallsInPlay(), 0u) << "the loss came while the volley was in flight";
    const int round = Round();

    ASSERT_TRUE(RunUntil([&] { return BallsInPlay() == 0; }, 60.0));
    RunFor(1.0);

    EXPECT_TRUE(Shown("endPanel"));
    EXPECT_EQ(Round(), round);
    EXPECT_FALSE(scene.control->canShoot);
    for (const char* hidden : {"trajectory", "inGameSkillsButton", "inGameMapButton"}) {
        EXPECT_FALSE(Shown(hidden)) << hidden;
    }
    for (const Obstacle* block : Blocks()) {
        EXPECT_FLOAT_EQ(block->gameObject().position().y, rowHeight)
            << "no row rose behind the end panel";
    }

    ASSERT_TRUE(ButtonNamed("Revive").Press());
    EXPECT_TRUE(scene.control->canShoot);
    EXPECT_TRUE(Shown("trajectory"));
    EXPECT_EQ(scene.control->tempBallCount, 10);
    EXPECT_EQ(Round(), round);
}

// Gems and coins still flying when a game is lost belong to it; a quick restart must not
// credit them to the record.
TEST_F(GameSceneTest, FlightsOfALostGameAreNotCredited) {
    GameScene& scene = Launch();
    StartGame();
    scene.adManager->interstitialAdLoaded = false;  // the end panel comes at once
    RunFor(0.5);                                    // the first row has drawn its gem types
    std::vector<Obstacle*> blocks = Blocks();
    ASSERT_GE(blocks.size(), 2u);
    Obstacle& burst = *blocks.back();
    ASSERT_GE(burst.gemType, 1);
    burst.Damage(burst.hp);
    platform::GameObject& ball = scene.scene().Instantiate(
        scene.control->activeCannon->CannonBullet, {0.0f, 0.0f, 0.0f}, {}, nullptr);
    Frames(1);
    ball.GetComponent<Collision>()->MoveTokenUp(4);
    // The ball only sent the coins: left flying, it would burst blocks of the next game,
    // whose gems that game's first store credits.
    scene.scene().Destroy(ball);
    const UserModel before = *DatabaseHelper::GetUserModel();

    LoseTheGame();
    ASSERT_TRUE(ButtonNamed("RestartButton").Press());
    ASSERT_TRUE(ButtonNamed("StartButton").Press());
    RunFor(3.0);  // every flight has landed

    const UserModel after = *DatabaseHelper::GetUserModel();
    EXPECT_EQ(after.Coin, before.Coin);
    EXPECT_EQ(after.Gem1 + after.Gem2 + after.Gem3 + after.Gem4,
              before.Gem1 + before.Gem2 + before.Gem3 + before.Gem4);
}

// Once an interstitial has loaded in the process, every lost game waits for one, even when
// the current one did not fill: 0.5 s, a show that finds nothing, 0.5 s, then the end panel.
TEST_F(GameSceneTest, AfterOneInterstitialLoadedALostGameWithoutOneWaitsASecond) {
    GameScene& scene = Launch();
    StartGame();
    LoseTheGame();  // the first interstitial loaded and showed
    ASSERT_TRUE(scene.adManager->interstitialAdLoaded);
    scene.services().ads().SetFill(0.0);
    ASSERT_TRUE(ButtonNamed("RestartButton").Press());
    StartGame();
    ASSERT_FALSE(scene.adManager->interstitialView.IsLoaded());

    const int shows = scene.services().ads().shows();
    std::vector<Obstacle*> blocks = Blocks();
    ASSERT_FALSE(blocks.empty());
    blocks.front()->MoveUp(content.field.endLineY - blocks.front()->gameObject().position().y);
    ASSERT_TRUE(RunUntil([&] { return scene.gameManager->gameIsOver; }, 2.0));
    const double lostAt = GameTime();
    ASSERT_TRUE(RunUntil([&] { return scene.UiElement("endPanel")->activeSelf(); }, 2.0));
    EXPECT_NEAR(GameTime() - lostAt, 1.0, 0.05);
    EXPECT_EQ(scene.services().ads().shows(), shows) << "no ad to show";
    EXPECT_EQ(Analytics::Logged().back().name, "oyun_bitti_reklam_yuklendi");
}

TEST_F(GameSceneTest, TheCoinRewardButtonPaysFifteenCoinsForAWatchedVideo) {
    GameScene& scene = Launch();
    RunFor(1.0);  // the revive video has loaded
    const int coins = DatabaseHelper::GetCoin();
    ASSERT_TRUE(ButtonNamed("ShowRewardVideo").Press());
    Frames(2);
    ASSERT_NE(ShownAd(), nullptr);
    EXPECT_TRUE(ShownAd()->rewarded());
    Frames(60 * 14);
    EXPECT_EQ(DatabaseHelper::GetCoin(), coins) << "paid only at the end";
    ASSERT_TRUE(RunUntil([&] { return !scene.ServiceScreenShowing(); }, 2.0));
    Frames(2);
    EXPECT_EQ(DatabaseHelper::GetCoin(), coins + 15);
}

// The tenth launch asks for a review: the rating card covers the game, and the stars given
// stay in the store.
TEST_F(GameSceneTest, TheTenthLaunchShowsTheRatingCardOnce) {
    platform::Prefs::SetInt("SessionCount", 9);
    GameScene& scene = Launch();
    ASSERT_TRUE(RunUntil([&] { return scene.ServiceScreenShowing(); }, 1.0));
    EXPECT_EQ(scene.services().screens().Current()->Kind(), "rating");
    const double heldAt = GameTime();
    Frames(30);
    EXPECT_EQ(GameTime(), heldAt);
    TapServiceControl("RateStar4");
    EXPECT_FALSE(scene.ServiceScreenShowing());
    ASSERT_EQ(scene.services().review().Prompts().size(), 1u);
    EXPECT_EQ(scene.services().review().Prompts()[0].rating, 4);

    game.reset();
    Launch();  // the eleventh
    RunFor(1.0);
    EXPECT_FALSE(game->ServiceScreenShowing());
}

// A guide path that meets a surface at a shallow angle: it skims the surface (a corner, a
// pickup's edge) within the physics' own margin, where the engine, which looks for touches at
// the end of each fixed step, may see the ball touch one step later or pass by.
bool Glancing(const TrajectoryPath& guide) {
    if (!guide.hit || guide.points.size() < 2) {
        return false;
    }
    const platform::Vector3 along =
        (guide.points.back() - guide.points[guide.points.size() - 2]).Normalized();
    return std::fabs(along.x * guide.hitNormal.x + along.y * guide.hitNormal.y) < 0.25f;
}

// The menus dim the whole screen, with the balances above the dimming; the start screen's
// title stands clear of the laser line; the sound button says whether sound is on.
TEST_F(GameSceneTest, MenusDimTheWholeScreenAndSaySoundIsOnOrOff) {
    GameScene& scene = Launch();
    for (const char* panel :
         {"startPanel", "endPanel", "pausedPanel", "settingsPanel", "cannonsPanel", "shopPanel"}) {
        platform::GameObject& shell = *scene.UiElement(panel);
        const platform::GameObject* dim = shell.children().front();
        ASSERT_EQ(dim->name(), shell.name() + "Dim") << panel;
        const platform::UiRect area = dim->GetComponent<platform::RectTransform>()->ScreenRect();
        EXPECT_EQ(area.x, 0.0f) << panel;
        EXPECT_EQ(area.y, 0.0f) << panel;
        EXPECT_EQ(area.width, platform::kReferenceWidth) << panel;
        EXPECT_EQ(area.height, platform::kReferenceHeight) << panel;
    }

    const platform::UiRect title =
        scene.scene().Find("Title")->GetComponent<platform::RectTransform>()->ScreenRect();
    const float laser = FieldToScreen(content.field, {0.0f, content.field.endLineY, 0.0f}).y;
    EXPECT_GT(title.y, laser + 40.0f) << "the beam and its glow pass above the title";

    ASSERT_TRUE(ButtonNamed("SettingsPanelActivation").Press());
    const platform::Label& sound =
        *scene.UiElement("soundButtonText")->GetComponent<platform::Label>();
    EXPECT_EQ(sound.text, "SOUND ON");
    ASSERT_TRUE(ButtonNamed("AudioButton").Press());
    EXPECT_EQ(sound.text, "SOUND OFF");
    ASSERT_TRUE(ButtonNamed("AudioButton").Press());
    EXPECT_EQ(sound.text, "SOUND ON");
}

// The map bar tells the score and the next step's threshold.
TEST_F(GameSceneTest, TheMapBarShowsTheScoreAndTheNextThreshold) {
    GameScene& scene = Launch();
    StartGame();
    const platform::Label& line =
        *scene.UiElement("mapProgressText")->GetComponent<platform::Label>();
    struct Case {
        int score;
        const char* expected;
    };
    for (const Case& c :
         {Case{0, "SCORE 0   NEXT STEP AT 100"}, Case{120, "SCORE 120   NEXT STEP AT 250"},
          Case{250, "SCORE 250   NEXT STEP AT 500"},
          Case{7000, "SCORE 7000   EVERY STEP REACHED"}}) {
        scene.scoreManager->score = c.score;
        ASSERT_TRUE(ButtonNamed("InGameMapButton").Press());  // opens the bar
        EXPECT_EQ(line.text, c.expected);
        RunFor(0.2);
        ASSERT_TRUE(ButtonNamed("InGameMapButton").Press());  // and closes it
        RunFor(0.2);
    }
}

// A block one rise from the losing line: the line pulses red and the block flashes gently;
// the rest of the field is left alone, and all is calm again once the block is gone.
TEST_F(GameSceneTest, ABlockOneRiseFromTheLineSetsOffTheDangerWarning) {
    GameScene& scene = Launch();
    StartGame();
    RunFor(1.0);
    std::vector<Obstacle*> blocks = Blocks();
    ASSERT_GE(blocks.size(), 2u);
    const auto* line = scene.UiElement("laserEffect")->GetComponent<platform::MeshRenderer>();
    EXPECT_EQ(line->material, DangerWarning::kCalmLine);

    Obstacle& near = *blocks.front();
    const auto* nearLook = near.gameObject().GetComponent<platform::MeshRenderer>();
    const auto* farLook = blocks.back()->gameObject().GetComponent<platform::MeshRenderer>();
    const platform::Color rest = nearLook->tint;
    // A row step below the line: clear of it now, the next rise would reach it.
    const float lineBottom = content.field.endLineY - content.field.endLineHeight * 0.5f;
    near.MoveUp(lineBottom - 2.0f - near.gameObject().position().y);
    RunFor(1.0);
    ASSERT_FALSE(scene.gameManager->gameIsOver);

    EXPECT_EQ(line->material, DangerWarning::kDangerLine);
    float strongest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        strongest = std::max(strongest, std::fabs(nearLook->tint.g - rest.g));
        EXPECT_EQ(farLook->tint.g, rest.g) << "a block far from the line does not flash";
    }
    EXPECT_GT(strongest, 0.2f) << "the block in danger flashes";
    EXPECT_LT(strongest, 0.6f) << "gently";

    // The blocks it watches are kept between frames: a block switched off leaves them at
    // once, and comes back with its switch.
    near.gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(line->material, DangerWarning::kCalmLine);
    EXPECT_EQ(nearLook->tint.g, rest.g) << "a block that leaves the watch gets its colour back";
    near.gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(line->material, DangerWarning::kDangerLine);

    near.Damage(near.hp);
    Frames(2);
    EXPECT_EQ(line->material, DangerWarning::kCalmLine);
}

// The muzzle flash and smoke leave the barrel's mouth along the line of fire at every aim.
TEST_F(GameSceneTest, TheMuzzleEffectPointsAlongTheLineOfFire) {
    GameScene& scene = Launch();
    StartGame();
    for (const float angle : {130.0f, 180.0f, 240.0f}) {
        RunUntil([&] { return scene.control->canShoot; }, 30.0);
        AimAt(angle);
        Fire();
        platform::GameObject* muzzle = nullptr;
        for (platform::GameObject* child : scene.pivot->children()) {
            if (child->name() == "MuzzleEffect" && !child->isDestroying()) {
                muzzle = child;
            }
        }
        ASSERT_NE(muzzle, nullptr) << angle;
        const platform::Vector3 fire = scene.pivot->TransformDirection(platform::Vector3::Up());
        const platform::Vector3 up = muzzle->TransformDirection(platform::Vector3::Up());
        EXPECT_NEAR(up.x, fire.x, 1e-4f) << angle;
        EXPECT_NEAR(up.y, fire.y, 1e-4f) << angle;
        RunUntil([&] { return Round() > 1 && scene.control->canShoot; }, 30.0);
    }
}

// The end panel: a new best gets its moment and the game's earnings their line, and nothing to
// aim with or count is left behind it. A game that beats no best shows no such moment.
TEST_F(GameSceneTest, TheEndPanelShowsANewBestAndWhatTheGameEarned) {
    GameScene& scene = Launch();
    StartGame();
    RunFor(0.5);  // the first row has drawn its gem types
    Obstacle& burst = *Blocks().front();
    burst.Damage(burst.hp);
    RunFor(2.5);  // its gem has landed
    ASSERT_TRUE(Shown("trajectory")) << "aiming is open";
    LoseTheGame();

    EXPECT_TRUE(Shown("newBestText"));
    EXPECT_EQ(scene.UiElement("endEarningsText")->GetComponent<platform::Label>()->text,
              "+0 coins   +1 gems");
    const auto counted = [&](const char* label) {
        return scene.UiElement(label)->GetComponent<platform::Label>()->enabled();
    };
    EXPECT_FALSE(Shown("trajectory"));
    EXPECT_FALSE(counted("ballCounterText"));
    EXPECT_FALSE(counted("totalBallText"));

    ASSERT_TRUE(ButtonNamed("RestartButton").Press());
    EXPECT_FALSE(counted("totalBallText")) << "nor on the start screen";
    StartGame();
    EXPECT_TRUE(counted("ballCounterText"));
    EXPECT_TRUE(counted("totalBallText"));
    LoseTheGame();
    EXPECT_FALSE(Shown("newBestText")) << "a score of 0 beats no best";
    EXPECT_EQ(scene.UiElement("endEarningsText")->GetComponent<platform::Label>()->text,
              "+0 coins   +0 gems");
}

// The guide shows where the ball will go: for random angles on the fields of real games, the
// first thing the guide touches is the first thing the fired ball touches, and at the same
// place give or take a ball's radius. A glancing touch may land a step further along or be
// skimmed past, rarely. The worst cases are written to the test's output.
TEST_F(GameSceneTest, TheAimingGuideFirstTouchesWhatTheBallFirstTouches) {
    constexpr int kSeeds = 5;
    constexpr int kVolleysPerSeed = 60;
    // At the speed cap a ball moves this far in one fixed step.
    const double kOneStepOfTravel =
        content.rules.maxVelocity * platform::Time::kFixedDeltaTime + content.field.ballRadius;
    double worst = 0.0;
    float worstAngle = 0.0f;
    double worstGlancing = 0.0;
    int compared = 0;
    int skimmed = 0;  // glancing touches the ball skimmed past
    for (int seed = 1; seed <= kSeeds; ++seed) {
        skyvolley::ResetClassWideState();
        platform::Random::Seed(static_cast<std::uint64_t>(seed));
        GameScene& scene = Launch();
        StartGame();
        RunFor(0.8);
        for (int volley = 0; volley < kVolleysPerSeed; ++volley) {
            if (scene.gameManager->gameIsOver) {
                AwaitTheEndPanel();
                ASSERT_TRUE(ButtonNamed("RestartButton").Press());
                StartGame();
                RunFor(0.8);
            }
            const float angle = volley == 0 ? 180.0f : platform::Random::Range(110.0f, 250.0f);
            AimAt(angle);
            const std::optional<TrajectoryPath> guide = ShownAimingGuide(scene);
            ASSERT_TRUE(guide.has_value()) << "the guide shows while aiming";
            const int round = Round();
            Fire();
            std::vector<platform::GameObject*> balls =
                scene.scene().FindGameObjectsWithTag("Bullet");
            ASSERT_EQ(balls.size(), 1u);
            const auto& touch = balls.front()->AddComponent<FirstTouch>();
            const platform::Ref<const FirstTouch> probe(touch);
            ASSERT_TRUE(RunUntil([&] { return !probe || probe->collider != nullptr; }, 30.0));
            // A glancing touch may end one step further along, or skim past what it grazes.
            const bool glancing = Glancing(*guide);
            if (!probe) {
                // The ball fell through a gap to the catcher without touching anything.
                if (glancing) {
                    ++skimmed;
                } else {
                    EXPECT_FALSE(guide->hit) << angle << " degrees: the guide showed a hit";
                }
            } else if (!guide->hit) {
                // The guide's path ends before the ball's first touch.
                EXPECT_GT(probe->travelled + kOneStepOfTravel, guide->length)
                    << angle << " degrees: the guide missed the "
                    << probe->collider->gameObject().name();
            } else if (guide->hitCollider != probe->collider) {
                EXPECT_TRUE(glancing) << angle << " degrees: the guide touches "
                                      << guide->hitCollider->gameObject().name() << ", the ball "
                                      << probe->collider->gameObject().name();
                ++skimmed;
            } else {
                ++compared;
                const double apart = platform::Distance(guide->hitPoint, probe->point);
                EXPECT_LE(apart, glancing ? kOneStepOfTravel : content.field.ballRadius)
                    << angle << " degrees";
                if (!glancing && apart > worst) {
                    worst = apart;
                    worstAngle = angle;
                }
                worstGlancing = glancing ? std::max(worstGlancing, apart) : worstGlancing;
            }
            ASSERT_TRUE(RunUntil([&] { return Round() != round; }, 60.0));
            RunFor(0.8);  // the field rises into its next place
        }
    }
    EXPECT_GE(compared, 200);
    EXPECT_LE(skimmed, (compared + skimmed) / 50) << "the guide rarely shows a skimmed touch";
    RecordProperty("worstDistance", std::to_string(worst));
    RecordProperty("worstAngle", std::to_string(worstAngle));
    RecordProperty("worstGlancingDistance", std::to_string(worstGlancing));
    std::cout << "guide against ball, " << compared << " hits on what the ball touched (" << skimmed
              << " skimmed): worst " << worst << " apart at " << worstAngle
              << " degrees, glancing ones " << worstGlancing << "\n";
}

// The newest row decides how long a round lasts: when it has risen into play, every block,
// chest and pickup in it is wholly on the screen, and no button of the play screen covers it.
TEST_F(GameSceneTest, TheNewestRowIsWhollyOnScreenAndClearOfTheButtons) {
    GameScene& scene = Launch();
    StartGame();
    const GameContent::Field& field = content.field;
    std::vector<platform::UiRect> buttons;
    for (const char* name : {"pauseButton", "speedButton", "inGameSkillsButton", "inGameMapButton",
                             "skill4IsActiveImage"}) {
        buttons.push_back(
            scene.UiElement(name)->GetComponent<platform::RectTransform>()->ScreenRect());
    }
    const auto check = [&](const platform::GameObject& object, float halfSize) {
        const platform::UiVector topLeft =
            FieldToScreen(field, object.position() + platform::Vector3{-halfSize, halfSize, 0});
        const platform::UiVector bottomRight =
            FieldToScreen(field, object.position() + platform::Vector3{halfSize, -halfSize, 0});
        EXPECT_GE(topLeft.x, 0.0f) << object.name();
        EXPECT_GE(topLeft.y, 0.0f) << object.name();
        EXPECT_LE(bottomRight.x, platform::kReferenceWidth) << object.name();
        EXPECT_LE(bottomRight.y, platform::kReferenceHeight) << object.name();
        const platform::UiRect area{topLeft.x, topLeft.y, bottomRight.x - topLeft.x,
                                    bottomRight.y - topLeft.y};
        for (const platform::UiRect& button : buttons) {
            const bool apart =
                area.x + area.width <= button.x || button.x + button.width <= area.x ||
                area.y + area.height <= button.y || button.y + button.height <= area.y;
            EXPECT_TRUE(apart) << object.name() << " at " << object.position().x << " is covered";
        }
    };

    Spawner& rows = *scene.spawner;
    for (const bool blocks : {true, false}) {
        scene.gameManager->ClearObjectPool();
        rows.obtacleFrequency = blocks ? 1'000'000 : 1;  // every slot a block, or none
        rows.tokenFrequency = 1;                         // and then a chest and a pickup
        rows.powerUpFrequency = 1;
        rows.canSpawn = true;
        rows.Spawn();
        RunFor(1.0);  // risen into play
        std::size_t seen = 0;
        for (const char* tag : {"Obstacle", "Token", "PowerUp"}) {
            for (const platform::GameObject* object : scene.scene().FindGameObjectsWithTag(tag)) {
                const float half = std::string_view(tag) == "Obstacle" ? field.blockSize * 0.5f
                                   : std::string_view(tag) == "Token"  ? field.chestSize * 0.5f
                                                                       : field.pickupRadius;
                check(*object, half);
                ++seen;
            }
        }
        EXPECT_EQ(seen, field.slotXs.size() * (blocks ? 1 : 2));
    }
}

// Bounces lose speed, so a ball can come to rest on a block's flat top. Left there, its volley
// would never end; after two seconds at rest it is pushed off, and not before.
TEST_F(GameSceneTest, ABallAtRestOnABlockIsPushedOffAfterTwoSeconds) {
    GameScene& scene = Launch();
    StartGame();
    RunFor(1.0);
    Obstacle& block = *Blocks().front();
    block.hp = 1'000'000;  // the ball's landing bounces must not burst it
    const platform::Vector3 top = block.gameObject().position() +
                                  platform::Vector3{0.0f, content.field.blockSize * 0.5f, 0.0f};
    platform::GameObject& ball = scene.scene().Instantiate(
        scene.control->activeCannon->CannonBullet,
        top + platform::Vector3{0.0f, content.field.ballRadius + 0.05f, 0.0f}, {},
        scene.gameObjectPool);
    const platform::Ref<platform::GameObject> watched(ball);
    RunFor(1.5);  // it has landed and settled
    ASSERT_TRUE(watched);
    EXPECT_NEAR(ball.position().x, top.x, 1e-3f) << "nothing pushes a ball that has just settled";
    EXPECT_NEAR(ball.position().y, top.y + content.field.ballRadius, 0.05f);

    EXPECT_TRUE(RunUntil([&] { return !watched; }, 6.0)) << "the ball stayed on the block";
}

// Volleys at random angles across the whole aiming range, game after game: every ball must
// come back to the catcher. The longest round is written to the test's output.
TEST_F(GameSceneTest, EveryVolleyComesBackAtAnyAngle) {
    constexpr int kVolleys = 200;
    // The longest round measured over 2000 such volleys (eight seeds, bench/pacing) was 11.3 s
    // of game time.
    constexpr double kRoundLimitSeconds = 30.0;
    GameScene& scene = Launch();
    StartGame();
    double longest = 0.0;
    int games = 1;
    for (int volley = 0; volley < kVolleys; ++volley) {
        if (scene.gameManager->gameIsOver) {
            AwaitTheEndPanel();
            ASSERT_TRUE(ButtonNamed("RestartButton").Press());
            StartGame();
            ++games;
        }
        AimAt(platform::Random::Range(110.0f, 250.0f));
        const int round = Round();
        const double firedAt = GameTime();
        Fire();
        ASSERT_TRUE(RunUntil([&] { return Round() != round; }, kRoundLimitSeconds))
            << "volley " << volley << " at " << scene.pivot->eulerAngles().z
            << " degrees: " << BallsInPlay() << " balls still in play";
        longest = std::max(longest, GameTime() - firedAt);
        RunFor(0.8);  // the field rises; a block may reach the losing line
    }
    // Play paid out: bursting blocks released gems and opened chests released coins, each
    // credited when it landed on its counter.
    EXPECT_GT(DatabaseHelper::GetGem1() + DatabaseHelper::GetGem2() + DatabaseHelper::GetGem3() +
                  DatabaseHelper::GetGem4(),
              0);
    EXPECT_GT(DatabaseHelper::GetCoin(), DatabaseHelper::FirstLoginRecord().Coin);
    RecordProperty("longestRoundSeconds", std::to_string(longest));
    RecordProperty("games", games);
    std::cout << "longest round: " << longest << " s of game time over " << kVolleys
              << " volleys in " << games << " games\n";
}

}  // namespace
}  // namespace skyvolley
