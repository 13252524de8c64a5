#include "flow/GameManager.h"

#include <numeric>
#include <optional>
#include <sstream>
#include <string>

#include "flow/AnimationManager.h"
#include "flow/DatabaseHelper.h"
#include "flow/GameManagerHelpers.h"
#include "flow/GameRules.h"
#include "flow/GeneralHelper.h"
#include "flow/RunKeeper.h"
#include "platform/Localization.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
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
using namespace game_manager_detail;
namespace {

constexpr std::string_view kHighScoreKey = "HighScore";
constexpr int kAllCannonsCount = 16;
constexpr int kReviewLaunch = 10;
constexpr float kFirstRoundDelaySeconds = 1.0f;
constexpr float kSkyDegreesPerSecond = 2.0f;

void MakeInteractable(const platform::Reference<platform::GameObject>& object) {
    ComponentOn<platform::Button>(object).interactable = true;
}

// "+12 coins   +3 gems"
std::string EarningsLine(int coins, int gems) {
    std::ostringstream line;
    line << '+' << coins << " coins   +" << gems << " gems";
    return line.str();
}

int StoredHighScore() {
    return platform::Prefs::GetInt(kHighScoreKey, 0);
}

}  // namespace

void GameManager::ResetStatics() {
    gamePaused = false;
    skillButtonPressed = false;
    mapButtonPressed = false;
    networkConnected = false;
    defaultTimeScale = fixed::kNormalTimeScale;
}

// ---- the components this one drives ----

Control& GameManager::Aiming() const {
    return *controlManager;
}

Spawner& GameManager::Rows() const {
    return *spawnManager;
}

AudioManager& GameManager::Audio() const {
    return scene().RequireObjectOfType<AudioManager>("GameManager");
}

ScoreManager& GameManager::Score() const {
    return scene().RequireObjectOfType<ScoreManager>("GameManager");
}

ObjectDestroyer& GameManager::Catcher() const {
    return scene().RequireObjectOfType<ObjectDestroyer>("GameManager");
}

MapManager& GameManager::Maps() const {
    return ComponentOn<MapManager>(mapManager);
}

SkinManager& GameManager::Shop() const {
    return scene().RequireObjectOfType<SkinManager>("GameManager");
}

SkillManager& GameManager::Skills() const {
    return scene().RequireObjectOfType<SkillManager>("GameManager");
}

AnimationManager& GameManager::Animations() const {
    return scene().RequireObjectOfType<AnimationManager>("GameManager");
}

AdManager& GameManager::Ads() const {
    return scene().RequireObjectOfType<AdManager>("GameManager");
}

PlayGames& GameManager::GameServices() const {
    return scene().RequireObjectOfType<PlayGames>("GameManager");
}

RunKeeper& GameManager::Keeper() const {
    return scene().RequireObjectOfType<RunKeeper>("GameManager");
}

std::string GameManager::UiText(std::string_view entry) const {
    return localization->Get("UI", entry);
}

void GameManager::SetAiming(bool enabled) {
    Aiming().SetEnabled(enabled);
}

void GameManager::ClearAimingTouch() {
    Aiming().touching = false;
}

void GameManager::ResetSkill4() {
    SkillManager::Skill4IsActiveRound = 0;
    skill4IsActiveImage->SetActive(false);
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
        DatabaseHelper::ChangeUserModel([](UserModel& record) {
            record.HaveCannons.resize(kAllCannonsCount);
            std::iota(record.HaveCannons.begin(), record.HaveCannons.end(), 1);
        });
    }
    DatabaseHelper::CheckFirstLogin();
    GameServices().AddScoreToLeaderboard(StoredHighScore());
    Score().UpdateTokenText();
    StartPanelActivation();
    AudioCheck();
    Audio().PlayBackgroundMusic();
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
    scene().Instantiate(inAppRewiewManager, platform::Vector3{});
}

// ---- start screen and clearing ----

void GameManager::StartPanelActivation() {
    Initialize();
    startPanel->SetActive(true);
    endPanel->SetActive(false);
    cannonsPanel->SetActive(false);
    shopPanel->SetActive(false);
    pausedPanel->SetActive(false);
    settingsPanel->SetActive(false);
    gameBackgroundImage->SetActive(true);
    ClearGame();
    HighScoreCheck();
    Aiming().FixCannonPosition();
    Keeper().OfferContinue();
}

void GameManager::Initialize() {
    ShowBallCounter(false);
    scoreText->SetEnabled(false);
    bestScoreText->SetEnabled(false);
    pauseButton->SetActive(false);
    inGameSkillsButton->SetActive(false);
    inGameMapButton->SetActive(false);
    SetAiming(false);
}

std::function<void()> GameManager::ForThisGame(std::function<void()> action) {
    return [manager = platform::Ref<GameManager>(this), game = currentGame_,
            action = std::move(action)] {
        const GameManager* current = manager.Get();
        if (current != nullptr && current->IsCurrentGame(game)) {
            action();
        }
    };
}

std::function<void()> GameManager::ForThisGame(const platform::Scene& scene,
                                               std::function<void()> action) {
    return scene.RequireObjectOfType<GameManager>("GameManager::ForThisGame")
        .ForThisGame(std::move(action));
}

void GameManager::ClearGame() {
    // From here on, whatever the game being cleared left pending belongs to a past game.
    ++currentGame_;
    Control& aiming = Aiming();
    aiming.speedButton->SetActive(false);
    aiming.tempBallCount = 1;
    aiming.totalBallCount = 1;
    aiming.countOfBalls = 1;
    aiming.UpdateBallCounterText();
    aiming.UpdateBalls();
    // Every game begins closed, whatever the last one left behind: aiming opens only at the
    // first round change, and no shot of an abandoned volley is still to come.
    aiming.canShoot = false;
    aiming.CancelInvoke("Shoot");
    pauseButton->SetActive(false);
    inGameSkillsButton->SetActive(false);
    inGameMapButton->SetActive(false);
    trajectory->SetActive(false);
    scoreText->SetEnabled(false);
    bestScoreText->SetEnabled(false);
    gameIsOver = false;
    ScoreManager& score = Score();
    score.score = 0;
    score.coinsThisGame = 0;
    score.gemsThisGame = 0;
    score.ForgetFlights();
    MapManager::currentActiveStepIndex = -1;
    Maps().CheckMapChange(false);
    score.ClearScoreText();
    ClearObjectPool();
    Rows().CancelInvoke();
    ObjectDestroyer& catcher = Catcher();
    catcher.CancelInvoke();
    catcher.roundCounterer = 0;
    catcher.volleyEndedAfterGameOver = false;
    gameStart = false;
    highScoreText->SetEnabled(true);
    Shop().CheckForBuy();
    reviveButton->SetActive(true);
}

void GameManager::ClearObjectPool() {
    // A copy: the list is the pool's own, and destroying must not pull it from under the loop.
    const std::vector<platform::GameObject*> children = gameObjectPool->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        scene().Destroy(**child);
    }
}

// ---- a game ----

void GameManager::StartButton() {
    // A fresh game replaces the one that was kept.
    ForgetStoredRun();
    bestBeforeThisGame_ = StoredHighScore();
    ShowBallCounter(true);
    ResetSkill4();
    MakeInteractable(skill4Button);
    DatabaseHelper::IncrementPlayCount();
    ArrangeSpawnerFrequencies();
    ShowPlayScreen();
    Rows().Spawn();
    SetAiming(true);
    Catcher().Invoke("NextRound", kFirstRoundDelaySeconds);
    const int playCount = DatabaseHelper::GetPlayCount();
    if (playCount == 1) {
        Animations().TutSwipeAnim();
    }
    Ads().RequestInterstitial();
    Analytics::LogEvent("oyunu_baslatti", "OynamaSayisi", playCount);
}

void GameManager::ContinueButton() {
    RunKeeper& keeper = Keeper();
    std::optional<SavedRun> run = keeper.TakeRunToContinue();
    if (!run) {
        // It was set aside as it was read: the start screen offers PLAY alone now.
        keeper.OfferContinue();
        return;
    }
    // The stored game ran at the normal scale at its round change, whatever the start screen
    // was left with.
    time().SetTimeScale(defaultTimeScale);
    bestBeforeThisGame_ = run->bestBeforeThisGame;
    ShowBallCounter(true);
    ShowPlayScreen();
    SetAiming(true);
    Ads().RequestInterstitial();
    Analytics::LogEvent("oyuna_devam_edildi", "RoundSayisi", run->roundCounterer);
    keeper.Rebuild(*run);
    // The finger that pressed CONTINUE lifts right over the open field; as with revive, that
    // touch must not fire a volley.
    gamePaused = true;
    StartCoroutine(GamePlay());
}

// The play screen of a game starting or going on: everything but the field and the counters.
void GameManager::ShowPlayScreen() {
    gameStart = true;
    gamePaused = false;
    pauseButton->SetActive(true);
    scoreText->SetEnabled(true);
    bestScoreText->SetEnabled(true);
    if (StoredRecord().Background3d) {
        gameBackgroundImage->SetActive(false);
    }
    bestScoreText->text = UiText("UIBest") + ": " + GeneralHelper::FormatNumber(StoredHighScore());
    startPanel->SetActive(false);
    AudioManager& audio = Audio();
    audio.ButtonClickSound();
    audio.GameStartVoice();
}

void GameManager::ForgetStoredRun() {
    Keeper().Forget();
}

void GameManager::ArrangeSpawnerFrequencies() {
    Rows().difficultLevel = rules.DifficultyFor(DatabaseHelper::GetPlayCount());
}

void GameManager::EndPanelActivation() {
    gameIsOver = true;
    Audio().GameOverVoice();
    Catcher().skillUsedRound = false;
    Rows().CancelInvoke();
    SetAiming(false);
    startPanel->SetActive(false);
    endPanel->SetActive(true);
    cannonsPanel->SetActive(false);
    shopPanel->SetActive(false);
    pausedPanel->SetActive(false);
    scoreText->SetEnabled(false);
    bestScoreText->SetEnabled(false);
    endScoreText->text = scoreText->text;
    pauseButton->SetActive(false);
    inGameSkillsButton->SetActive(false);
    inGameMapButton->SetActive(false);
    HighScoreCheck();
    ShowEndSummary();
}

// The count's labels are switched, not their objects: the pickups' markers find the total by
// its name, which finds active objects only.
void GameManager::ShowBallCounter(bool visible) {
    std::vector<platform::Label*> labels;
    ballCounter->GetComponentsInChildren(labels);
    for (platform::Label* label : labels) {
        label->SetEnabled(visible);
    }
}

// Behind the end panel nothing of the play is left to aim with or count; on it, a new best
// gets its moment and the game's earnings their line.
void GameManager::ShowEndSummary() {
    trajectory->SetActive(false);
    ShowBallCounter(false);
    const ScoreManager& score = Score();
    newBestText->SetActive(score.score > bestBeforeThisGame_);
    endEarningsText->SetText(EarningsLine(score.coinsThisGame, score.gemsThisGame));
}

void GameManager::HighScoreCheck() {
    const ScoreManager& score = Score();
    if (StoredHighScore() < score.score) {
        // Checked again inside the write, so another copy's higher score is never lowered.
        platform::Prefs::Transaction([best = score.score] {
            if (StoredHighScore() < best) {
                platform::Prefs::SetInt(kHighScoreKey, best);
            }
        });
        GameServices().AddScoreToLeaderboard(score.score);
    }
    const std::string best = UiText("UIBest");
    const int highScore = StoredHighScore();
    highScoreText->text = GeneralHelper::FormatNumber(highScore);
    endHighScoreText->text = best + ": " + std::to_string(highScore);
}

void GameManager::Revive() {
    Analytics::LogEvent("izle_devamet_basti");
    AdManager& ads = Ads();
    if (!ads.rewardBasedVideoAd.IsLoaded()) {
        return;
    }
    ads.rewardBasedVideoAd.Show();
    // Play goes on at once; the video's reward arrives on its own later.
    gameIsOver = false;
    endPanel->SetActive(false);
    reviveButton->SetActive(false);
    pauseButton->SetActive(true);
    scoreText->SetEnabled(true);
    bestScoreText->SetEnabled(true);
    highScoreText->SetEnabled(true);
    SetAiming(true);
    ShowBallCounter(true);
    if (Aiming().canShoot) {
        trajectory->SetActive(true);  // the game was lost between volleys
    }
    ReopenAimingAfterRevive();
    // The finger that pressed revive lifts right after; like the resume button's, that touch
    // must not fire a volley at whatever angle the lost game left.
    gamePaused = true;
    StartCoroutine(GamePlay());
}

// A volley that came back after the loss ended no round: the rows stayed where the loss left
// them. The revived game fires its next volley at them as they are.
void GameManager::ReopenAimingAfterRevive() {
    ObjectDestroyer& catcher = Catcher();
    if (!catcher.volleyEndedAfterGameOver) {
        return;
    }
    catcher.volleyEndedAfterGameOver = false;
    Control& aiming = Aiming();
    aiming.CanShootAgain();
    aiming.UpdateBalls();
    aiming.UpdateBallCounterText();
}

void GameManager::RestartButton() {
    Audio().ButtonClickSound();
    ForgetStoredRun();
    StartPanelActivation();
    AudioCheck();
    Analytics::LogEvent("yeniden_oynandi");
}

void GameManager::HomeButton() {
    time().SetTimeScale(defaultTimeScale);
    Audio().ButtonClickSound();
    ForgetStoredRun();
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
        if (block != nullptr && !block->isDestroying() &&
            object.position().y >= fixed::kOnScreenMinY) {
            out.push_back(block);
        }
    }
    for (const platform::GameObject* child : object.children()) {
        CollectOnScreen(*child, out);
    }
}

std::vector<Obstacle*> GameManager::GetInScreenObtackles() const {
    std::vector<Obstacle*> blocks;
    CollectOnScreen(*gameObjectPool, blocks);
    return blocks;
}

bool GameManager::CheckScreenHasObtackle() const {
    return !GetInScreenObtackles().empty();
}

}  // namespace skyvolley
